#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;

// The dialog "WebSocket": name, identifier (at most 15 characters) and active switch of one
// WebSocket source. The fields are shown when the dialog shows and taken back on "übernehmen".
class Tfrm_websocket : public QDialog {
    Q_OBJECT
public:
    static constexpr int kIdentifierLength = 15;

    explicit Tfrm_websocket(QWidget* parent);

    void FormShow();
    void btn_okClick();

    QLineEdit* edt_bezeichnung = nullptr;
    QLineEdit* edt_identifier = nullptr;
    QCheckBox* chb_websocket_aktiv = nullptr;
    QPushButton* btn_ok = nullptr;
    QPushButton* btn_cancel = nullptr;

    int websocketid = 0;
    QString identifier; // at most 15 characters
    QString bezeichnung;
    QString regex; // read nowhere
    bool aktiv = false;

protected:
    void showEvent(QShowEvent* event) override;
};
