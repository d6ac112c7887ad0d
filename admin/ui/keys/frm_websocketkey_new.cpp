/*
 * Adapts the shared key-check dialog to WebSocket keys: requests go over https whatever [traffic]
 * ssl says, duplicates are found by customer number among the stored WebSocket keys, and only the
 * key and its customer number are stored.
 */
#include "admin/ui/keys/frm_websocketkey_new.h"

#include "admin/db/unit_db_websocket.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/keys/api_requests.h"
#include "admin/ui/settings/admin_settings.h"

Tfrm_websocketkey_new::Tfrm_websocketkey_new(TAdminContext& context, TApiPost post, QWidget* parent)
    : TKeyCheckDialog(context, std::move(post),
                      {QStringLiteral("WebSocket-Key importieren"), QStringLiteral("WebSocket-Key"),
                       QStringLiteral("btn_websocketkey_check"), QStringLiteral("WebSocket-Key prüfen"),
                       QStringLiteral("WebSocket-Key")},
                      parent) {
    setObjectName(QStringLiteral("frm_websocketkey_new"));
    btn_websocketkey_check = check_button();
}

QString Tfrm_websocketkey_new::request_url() const {
    return api_request_url(context_.settings().traffic, true);
}

bool Tfrm_websocketkey_new::key_exists(const QString& kdnr) {
    return exists_db_api_websocket_with_kdnr(context_.dm(), kdnr);
}

// The reply's groups are ignored; the key counts as stored when this insert succeeds.
bool Tfrm_websocketkey_new::store(const QString& key, const QString& kdnr, const TBVJSON&) {
    return insert_db_api_websocket(context_.dm(), key, kdnr);
}
