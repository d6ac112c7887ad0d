#pragma once

#include "admin/db/unit_db_websocket.h"
#include "admin/ui/base/record_dialog.h"

class QCheckBox;
class QLineEdit;

// The dialog "WebSocket": name, identifier (at most 15 characters) and active switch of one
// WebSocket source.
class Tfrm_websocket : public TRecordDialog<TWebsocketData> {
    Q_OBJECT
public:
    static constexpr int kIdentifierLength = 15;

    explicit Tfrm_websocket(QWidget* parent);

    QLineEdit* edt_bezeichnung = nullptr;
    QLineEdit* edt_identifier = nullptr;
    QCheckBox* chb_websocket_aktiv = nullptr;

    void FormShow() override;

protected:
    void copy_back() override;
};
