/*
 * Builds the outputs page with web server, RTS and proxy groups, each with an active switch and a
 * port control bound to its settings section. The RTS and proxy groups start hidden. load() shows
 * the RTS group only when the settings ask for it, after the bindings have filled its controls.
 */
#include "admin/ui/settings/outputs_page.h"

#include "admin/ui/settings/admin_settings.h"

#include <QGroupBox>

TOutputsPage::TOutputsPage(TAdminContext& context, QWidget* parent) : TSettingsPage(context, parent) {
    setObjectName(QStringLiteral("page_settings_out"));
    QGroupBox* web = group(QStringLiteral("Webserver"));
    check(web, QStringLiteral("chb_httpserver_aktiv"));
    port_edit(web, QStringLiteral("edt_httpserver_port"));
    bind_bool(QStringLiteral("chb_httpserver_aktiv"),
              [](TAdminSettings& s) -> bool& { return s.httpserver.aktiv; });
    // The port is bound as text, so the field shows the stored text as it is, with no number
    // conversion and no fall-back.
    bind_text(QStringLiteral("edt_httpserver_port"),
              [](TAdminSettings& s) -> QString& { return s.httpserver.port; });

    QGroupBox* rts = group(QStringLiteral("RTS"), "group_rts");
    check(rts, QStringLiteral("chb_rts_aktiv"));
    list(rts, QStringLiteral("cmb_rts_port"), QStringLiteral("Schnittstelle"), com_ports());
    // A hidden group keeps its bindings, so its values load and save even while it is not shown.
    rts->hide();
    bind_bool(QStringLiteral("chb_rts_aktiv"), [](TAdminSettings& s) -> bool& { return s.rts.aktiv; });
    bind_text(QStringLiteral("cmb_rts_port"), [](TAdminSettings& s) -> QString& { return s.rts.port; });

    // Shown by the start-up when the proxy runs.
    QGroupBox* proxy = group(QStringLiteral("Proxy monitord"), "grp_proxy_monitord");
    check(proxy, QStringLiteral("chb_proxy_aktiv"));
    port_edit(proxy, QStringLiteral("edt_proxy_port"));
    proxy->hide();
    bind_bool(QStringLiteral("chb_proxy_aktiv"),
              [](TAdminSettings& s) -> bool& { return s.message_proxy_monitord.aktiv; });
    bind_text(QStringLiteral("edt_proxy_port"),
              [](TAdminSettings& s) -> QString& { return s.message_proxy_monitord.port; });
}

void TOutputsPage::load(const TAdminSettings& settings) {
    TSettingsPage::load(settings);
    findChild<QGroupBox*>(QStringLiteral("group_rts"))->setVisible(settings.rts.show);
}
