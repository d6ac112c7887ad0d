#pragma once

#include "admin/ui/keys/key_check_dialog.h"

// The dialog "WebSocket-Key importieren": a key that the alarm API accepts is stored as a WebSocket
// key with its customer number (its groups are not stored). Always over https.
class Tfrm_websocketkey_new : public TKeyCheckDialog {
    Q_OBJECT
public:
    Tfrm_websocketkey_new(TAdminContext& context, TApiPost post, QWidget* parent);

    void btn_websocketkey_checkClick() { run_check(); }

    QPushButton* btn_websocketkey_check = nullptr;

protected:
    QString request_url() const override;
    bool key_exists(const QString& kdnr) override;
    bool store(const QString& key, const QString& kdnr, const TBVJSON& reply) override;
};
