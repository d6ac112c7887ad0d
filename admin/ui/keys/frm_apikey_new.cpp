/*
 * Adapts the shared key-check dialog to API keys. It adds a progress bar, picks https or http from
 * [traffic] ssl, finds duplicates by customer number among the stored API keys, and stores a valid
 * key together with the groups of its reply.
 */
#include "admin/ui/keys/frm_apikey_new.h"

#include "admin/db/unit_db_api.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/keys/api_requests.h"
#include "admin/ui/settings/admin_settings.h"

#include <QLayout>
#include <QProgressBar>
#include <QPushButton>

Tfrm_apikey_new::Tfrm_apikey_new(TAdminContext& context, TApiPost post, QWidget* parent)
    : TKeyCheckDialog(context, std::move(post),
                      {QStringLiteral("API-Key importieren"), QStringLiteral("API-Key"),
                       QStringLiteral("btn_apikey_check"), QStringLiteral("API-Key prüfen"),
                       QStringLiteral("API-Key")},
                      parent) {
    setObjectName(QStringLiteral("frm_apikey_new"));
    btn_apikey_check = check_button();
    btn_apikey_check->setDefault(true);
    gauge_check = new QProgressBar(this);
    gauge_check->setObjectName(QStringLiteral("gauge_check"));
    gauge_check->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: lime; }"));
    gauge_check->hide();
    layout()->addWidget(gauge_check);
}

// traffic.ssl decides the scheme only when [traffic] url is empty; a set url is used as it is.
QString Tfrm_apikey_new::request_url() const {
    return api_request_url(context_.settings().traffic, context_.settings().traffic.ssl);
}

bool Tfrm_apikey_new::key_exists(const QString& kdnr) {
    return exists_db_api_keys_with_kdnr(context_.dm(), kdnr);
}

// The intern_valid fields are set before the insert, so they hold the key even when storing it
// fails.
bool Tfrm_apikey_new::store(const QString& key, const QString& kdnr, const TBVJSON& reply) {
    intern_valid_apikey = key;
    intern_valid_kdnr = kdnr;
    if (!insert_db_api_keys(context_.dm(), key, kdnr))
        return false;
    // Each group of the reply becomes a row for this key; none are inserted when the key row could
    // not be stored.
    for (const TBVC& group : reply.FKeyListe)
        insert_db_api_kuerzel(context_.dm(), key, group.kuerzel, group.name);
    return true;
}

// run_check passes -1 to hide the bar; 0 to 100 show it at that value.
void Tfrm_apikey_new::progress(int position) {
    gauge_check->setVisible(position >= 0);
    if (position >= 0)
        gauge_check->setValue(position);
}
