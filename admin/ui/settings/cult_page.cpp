/*
 * Builds three identical CULT groups, one for each element of TAdminSettings::cult. Every control
 * name carries instance_suffix(n), and each binding lambda captures n by value so it reaches
 * cult[n].
 */
#include "admin/ui/settings/cult_page.h"

#include "admin/ui/settings/admin_settings.h"

TCultPage::TCultPage(TAdminContext& context, QWidget* parent) : TSettingsPage(context, parent) {
    setObjectName(QStringLiteral("tab_in_cult"));
    // The bound 3 matches the size of TAdminSettings::cult; group titles count from 1.
    for (int n = 0; n < 3; ++n) {
        const QString suffix = instance_suffix(n);
        QGroupBox* g = group(QStringLiteral("CULT-Netzwerk-Verbindung %1").arg(n + 1));
        list(g, QStringLiteral("cb_cult_ip") + suffix, QStringLiteral("lokale IP (%1)").arg(n + 1), {}, true);
        port_edit(g, QStringLiteral("edt_cult_port") + suffix);
        check(g, QStringLiteral("chb_cult_aktiv") + suffix);
        bind_text(QStringLiteral("cb_cult_ip") + suffix,
                  [n](TAdminSettings& s) -> QString& { return s.cult[n].ip; });
        bind_text(QStringLiteral("edt_cult_port") + suffix,
                  [n](TAdminSettings& s) -> QString& { return s.cult[n].port; });
        bind_bool(QStringLiteral("chb_cult_aktiv") + suffix,
                  [n](TAdminSettings& s) -> bool& { return s.cult[n].aktiv; });
    }
}
