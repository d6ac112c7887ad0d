/*
 * Creates the multicast group with a host, a port, an active switch and a filter list, and binds
 * each control to the settings' multicast section.
 */
#include "admin/ui/settings/multicast_page.h"

#include "admin/ui/settings/admin_settings.h"

TMulticastPage::TMulticastPage(TAdminContext& context, QWidget* parent) : TSettingsPage(context, parent) {
    setObjectName(QStringLiteral("tab_in_multicast"));
    QGroupBox* g = group(QStringLiteral("Multicast"));
    edit(g, QStringLiteral("edt_multicast_host"), QStringLiteral("Host"));
    port_edit(g, QStringLiteral("edt_multicast_port"));
    check(g, QStringLiteral("chb_multicast_aktiv"));
    // The first entry is the empty text. The list binds by text, so a stored filter that is not
    // among the three entries leaves no selection, and a save then writes the empty text.
    list(g, QStringLiteral("cb_multicast_filter"), QStringLiteral("Filter"),
         {QString(), QStringLiteral("CTSDSR"), QStringLiteral("CMGS")});
    bind_text(QStringLiteral("edt_multicast_host"),
              [](TAdminSettings& s) -> QString& { return s.multicast.host; });
    bind_int(
        QStringLiteral("edt_multicast_port"), [](TAdminSettings& s) -> int& { return s.multicast.port; },
        10000);
    bind_bool(QStringLiteral("chb_multicast_aktiv"),
              [](TAdminSettings& s) -> bool& { return s.multicast.aktiv; });
    bind_text(QStringLiteral("cb_multicast_filter"),
              [](TAdminSettings& s) -> QString& { return s.multicast.filter; });
}
