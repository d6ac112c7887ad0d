#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QShowEvent;

// The dialog "Aktionsliste bearbeiten": the name of an action list. The caller sets bezeichnung,
// runs the dialog and reads it back after "übernehmen".
class Tfrm_actionlist : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_actionlist(QWidget* parent = nullptr);

    QString bezeichnung;

    QLineEdit* edt_bezeichnung = nullptr;
    QPushButton* btn_ok = nullptr;
    QPushButton* btn_cancel = nullptr;

public slots:
    void btn_okClick();

protected:
    void showEvent(QShowEvent* event) override;
};
