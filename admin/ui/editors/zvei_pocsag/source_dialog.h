#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QShowEvent;

// What the ZVEI and POCSAG dialogs share: a fixed-size window with only a close box, the name edit
// edt_bezeichnung, the buttons btn_cancel "abbrechen" (closes with cancel) and btn_ok "übernehmen"
// (btn_okClick, then closes with OK), and FormShow whenever the dialog shows.
class TSourceDialog : public QDialog {
    Q_OBJECT
public:
    TSourceDialog(QWidget* parent, const QString& name, const QString& caption);

    // Copies the public fields into the controls.
    virtual void FormShow() = 0;
    // Copies the controls back into the public fields.
    virtual void btn_okClick() = 0;

    QLineEdit* edt_bezeichnung = nullptr;
    QPushButton* btn_cancel = nullptr;
    QPushButton* btn_ok = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
