/*
 * Lays out six networked receiver groups, each with a host, a port and an active switch, and binds
 * each control by objectName to the melderip entry of the same index.
 */
#include "admin/ui/settings/melderip_page.h"

#include "admin/ui/settings/admin_settings.h"

TMelderIPPage::TMelderIPPage(TAdminContext& context, QWidget* parent) : TSettingsPage(context, parent) {
    setObjectName(QStringLiteral("tab_in_melderip"));
    for (int n = 0; n < 6; ++n) {
        const QString word = QStringLiteral("melderip") + instance_suffix(n);
        QGroupBox* g = group(QStringLiteral("MelderIP-Verbindung %1").arg(n + 1));
        edit(g, QStringLiteral("edt_%1_host").arg(word), QStringLiteral("Host"));
        port_edit(g, QStringLiteral("edt_%1_port").arg(word));
        check(g, QStringLiteral("chb_%1_aktiv").arg(word));
        bind_text(QStringLiteral("edt_%1_host").arg(word),
                  [n](TAdminSettings& s) -> QString& { return s.melderip[n].host; });
        // A port field that is empty, or whose text is no number, saves as 5006.
        bind_int(
            QStringLiteral("edt_%1_port").arg(word),
            [n](TAdminSettings& s) -> int& { return s.melderip[n].port; }, 5006);
        bind_bool(QStringLiteral("chb_%1_aktiv").arg(word),
                  [n](TAdminSettings& s) -> bool& { return s.melderip[n].aktiv; });
    }
}
