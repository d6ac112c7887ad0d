#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;
class QShowEvent;

// The dialog "Filter": the filter statement of a ZVEI link. FormShow puts `sql` into the memo;
// "übernehmen" takes the memo's lines joined with CR LF, trimmed of leading and trailing blanks and
// control characters, and closes with OK.
class Tfrm_filter : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_filter(QWidget* parent);

    void FormShow();
    void btn_okClick();

    QString sql;

    QPlainTextEdit* memo_filter = nullptr;
    QPushButton* btn_ok = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
