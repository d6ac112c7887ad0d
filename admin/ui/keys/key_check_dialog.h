#pragma once
// What the two key dialogs ("API-Key importieren", "WebSocket-Key importieren") share: the edit
// with its syntax check and the check of a key against the alarm API before it is stored.

#include "admin/ui/base/api_post.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class TAdminContext;
class TBVJSON;

class TKeyCheckDialog : public QDialog {
    Q_OBJECT
public:
    struct TTexts {
        QString caption;     // the dialog's title
        QString label;       // above the edit
        QString button_name; // objectName of the check button
        QString button_text;
        QString noun; // "API-Key" / "WebSocket-Key", in the messages
    };

    TKeyCheckDialog(TAdminContext& context, TApiPost post, const TTexts& texts, QWidget* parent);

    QLineEdit* edt_apikey = nullptr;

    // Enables the check button exactly when the edit holds a key of the right syntax.
    void edt_apikeyChange();

protected:
    // The check: a key of the wrong syntax is never sent. "getgroups" with the trimmed key; a
    // customer number stored already is refused (before validity, so it wins over an invalid
    // key); a valid reply is stored and closes the dialog (also when storing failed, with its
    // message); an invalid one leaves it open with its message. Nothing is stored before both
    // checks pass.
    void run_check();

    virtual QString request_url() const = 0;
    virtual bool key_exists(const QString& kdnr) = 0;
    // Stores key and customer number (and what else of the reply); false when the key was not stored.
    virtual bool store(const QString& key, const QString& kdnr, const TBVJSON& reply) = 0;
    // Progress of the check (0 to 100); -1: the check is over.
    virtual void progress(int position) { (void)position; }

    QPushButton* check_button() const { return check_button_; }
    TAdminContext& context_;

private:
    TApiPost post_;
    TTexts texts_;
    QPushButton* check_button_ = nullptr;
};
