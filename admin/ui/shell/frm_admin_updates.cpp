// The page "Info": the group "Version" (the version list, "Update-Check" and the update checks,
// TUpdateCheck's work), the contact box, and the pages' way to the alarm API.
#include "admin/ui/net/net_http_client.h"
#include "admin/ui/shell/frm_admin.h"
#include "admin/ui/updates/update_check.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Builds the "Version" and "Kontakt" boxes into the content of tab_info, then creates the
// TUpdateCheck. The check is created after lv_update exists because it is handed that widget, and
// the button is wired only after updates_ is set, so a click always finds the check.
void Tfrm_admin::build_updates() {
    auto* version = new QGroupBox(QStringLiteral("Version"), tab_info);
    version->setObjectName(QStringLiteral("grpb_version"));
    auto* rows = new QVBoxLayout(version);
    lv_update = new QTreeWidget(version);
    lv_update->setObjectName(QStringLiteral("lv_update"));
    lv_update->setHeaderLabels({QStringLiteral("Datei"), QStringLiteral("Version")});
    lv_update->setRootIsDecorated(false);
    btn_update_check = new QPushButton(QStringLiteral("Update-Check"), version);
    btn_update_check->setObjectName(QStringLiteral("btn_update_check"));
    lbl_update_admin = new QLabel(QStringLiteral("keine Administrator Rechte"), version);
    lbl_update_admin->setObjectName(QStringLiteral("lbl_update_admin"));
    lbl_update_admin->hide();
    rows->addWidget(lv_update);
    rows->addWidget(btn_update_check, 0, Qt::AlignLeft);
    rows->addWidget(lbl_update_admin);

    auto* contact = new QGroupBox(QStringLiteral("Kontakt"), tab_info);
    contact->setObjectName(QStringLiteral("grpb_kontakt"));
    auto* text =
        new QLabel(QStringLiteral("Brevant-WinS – Alarmweiterleitung für Feuerwehren und "
                                  "Rettungsdienste\n"
                                  "Fragen zu Einrichtung und Betrieb beantwortet Ihr Systembetreuer.\n"
                                  "Programmverzeichnis: %1")
                       .arg(QDir::toNativeSeparators(program_dir_)),
                   contact);
    text->setObjectName(QStringLiteral("lbl_kontakt"));
    text->setWordWrap(true);
    // The text can be selected, so the program path can be copied out of the box; it is shown with
    // the platform's own separators.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    (new QVBoxLayout(contact))->addWidget(text);

    content_of(tab_info)->addWidget(version);
    content_of(tab_info)->addWidget(contact);

    updates_ = new TUpdateCheck(*this, api_post(), lv_update, statbar_panel0, this);
    connect(btn_update_check, &QPushButton::clicked, this,
            [this] { updates_->btn_update_checkClick(btn_update_check); });
}

// updates_ must already exist, so build_updates has to run first. The flag is copied from the
// check into the form's own field after every reading.
void Tfrm_admin::read_versions() {
    updates_->read_versions();
    bvmonitord_available = updates_->bvmonitord_available;
}

void Tfrm_admin::update_check() {
    updates_->update_check();
}

// The closure captures the form, not the client: FNetHTTPClient is looked up on every call, so a
// client set or dropped later is seen. The closure must not outlive the form. Without a client it
// fails with an error text, an empty body and no status given.
TApiPost Tfrm_admin::api_post() {
    return [this](const QString& url, const QByteArray& body) {
        if (!FNetHTTPClient)
            return TApiPostResult{false, {}, QStringLiteral("kein HTTP-Client")};
        // The level as the settings say now: a saved change counts from the next request.
        FNetHTTPClient->debug_level = settings_.debug.level;
        const TNetHTTPClient::TResult reply = FNetHTTPClient->post_json(url, body);
        // The client's reply is passed on field by field: ok, body, error, then status.
        return TApiPostResult{reply.ok, reply.body, reply.error, reply.status};
    };
}
