// The page "Info": the version list, "Update-Check" and the update checks (TUpdateCheck's work),
// and the pages' way to the alarm API.
#include "admin/ui/net/net_http_client.h"
#include "admin/ui/shell/frm_admin.h"
#include "admin/ui/updates/update_check.h"

#include <QLayout>
#include <QPushButton>
#include <QTreeWidget>

void Tfrm_admin::build_updates() {
    lv_update = new QTreeWidget(tab_info);
    lv_update->setObjectName(QStringLiteral("lv_update"));
    lv_update->setHeaderLabels({QStringLiteral("Datei"), QStringLiteral("Version")});
    lv_update->setRootIsDecorated(false);
    btn_update_check = new QPushButton(QStringLiteral("Update-Check"), tab_info);
    btn_update_check->setObjectName(QStringLiteral("btn_update_check"));
    tab_info->layout()->addWidget(lv_update);
    tab_info->layout()->addWidget(btn_update_check);

    updates_ = new TUpdateCheck(*this, api_post(), lv_update, statbar_panel0, this);
    connect(btn_update_check, &QPushButton::clicked, this,
            [this] { updates_->btn_update_checkClick(btn_update_check); });
}

void Tfrm_admin::read_versions() {
    updates_->read_versions();
    bvmonitord_available = updates_->bvmonitord_available;
}

void Tfrm_admin::update_check() {
    updates_->update_check();
}

TApiPost Tfrm_admin::api_post() {
    return [this](const QString& url, const QByteArray& body) {
        if (!FNetHTTPClient)
            return TApiPostResult{false, {}, QStringLiteral("kein HTTP-Client")};
        const TNetHTTPClient::TResult reply = FNetHTTPClient->post_json(url, body);
        return TApiPostResult{reply.ok, reply.body, reply.error};
    };
}
