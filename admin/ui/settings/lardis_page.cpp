/*
 * Builds two LARDIS connection groups, one for each element of TAdminSettings::lardis, with host,
 * port and four switches each. Control names carry instance_suffix(n), and each binding lambda
 * captures n by value. The port binding also receives a number of its own from fallback_ports:
 * 2001 for the first connection and 2002 for the second.
 */
#include "admin/ui/settings/lardis_page.h"

#include "admin/ui/settings/admin_settings.h"

TLardisPage::TLardisPage(TAdminContext& context, QWidget* parent) : TSettingsPage(context, parent) {
    setObjectName(QStringLiteral("tab_in_lardis"));
    const int fallback_ports[] = {2001, 2002};
    // The bound 2 matches the sizes of both TAdminSettings::lardis and fallback_ports.
    for (int n = 0; n < 2; ++n) {
        const QString suffix = instance_suffix(n);
        // name captures suffix by reference, which holds because it is used only within this
        // iteration and returns a new string each time, such as "edt_lardis_host" plus the suffix.
        const auto name = [&suffix](const char* control) { return QLatin1String(control) + suffix; };
        QGroupBox* g = group(QStringLiteral("Verbindung %1").arg(n + 1));
        edit(g, name("edt_lardis_host"), QStringLiteral("Host"));
        port_edit(g, name("edt_lardis_port"));
        check(g, name("chb_lardis_aktiv"));
        check(g, name("chb_lardis_history_aktiv"), QStringLiteral("History"));
        check(g, name("chb_lardis_mail_aktiv"), QStringLiteral("Mail"));
        check(g, name("chb_lardis_radiostatus_aktiv"), QStringLiteral("RadioStatus"));
        bind_text(name("edt_lardis_host"), [n](TAdminSettings& s) -> QString& { return s.lardis[n].host; });
        // fallback_ports[n] gives the port binding a per-connection number, so the two connections
        // differ.
        bind_int(
            name("edt_lardis_port"), [n](TAdminSettings& s) -> int& { return s.lardis[n].port; },
            fallback_ports[n]);
        bind_bool(name("chb_lardis_aktiv"), [n](TAdminSettings& s) -> bool& { return s.lardis[n].aktiv; });
        bind_bool(name("chb_lardis_history_aktiv"),
                  [n](TAdminSettings& s) -> bool& { return s.lardis[n].history_aktiv; });
        bind_bool(name("chb_lardis_mail_aktiv"),
                  [n](TAdminSettings& s) -> bool& { return s.lardis[n].mail_aktiv; });
        bind_bool(name("chb_lardis_radiostatus_aktiv"),
                  [n](TAdminSettings& s) -> bool& { return s.lardis[n].radiostatus_aktiv; });
    }
}
