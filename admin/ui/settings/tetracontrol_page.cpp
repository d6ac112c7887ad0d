/*
 * Builds the single TetraControl group (host, port, active flag and web key) and binds each
 * control by its object name to a field of s.tetracontrol: the host and key as text, the port as
 * an int and the flag as a bool.
 */
#include "admin/ui/settings/tetracontrol_page.h"

#include "admin/ui/settings/admin_settings.h"

TTetraControlPage::TTetraControlPage(TAdminContext& context, QWidget* parent)
    : TSettingsPage(context, parent) {
    setObjectName(QStringLiteral("tab_in_tetracontrol"));
    QGroupBox* g = group(QStringLiteral("TetraControl"));
    edit(g, QStringLiteral("edt_tetracontrol_host"), QStringLiteral("Host"));
    // The port edit gets no caption from this call, and it is bound as an int with 8080 as
    // bind_int's third argument.
    port_edit(g, QStringLiteral("edt_tetracontrol_port"));
    check(g, QStringLiteral("chb_tetracontrol_aktiv"));
    edit(g, QStringLiteral("edt_tetracontrol_token"), QStringLiteral("Web Schlüssel"));
    bind_text(QStringLiteral("edt_tetracontrol_host"),
              [](TAdminSettings& s) -> QString& { return s.tetracontrol.host; });
    bind_int(
        QStringLiteral("edt_tetracontrol_port"),
        [](TAdminSettings& s) -> int& { return s.tetracontrol.port; }, 8080);
    bind_bool(QStringLiteral("chb_tetracontrol_aktiv"),
              [](TAdminSettings& s) -> bool& { return s.tetracontrol.aktiv; });
    bind_text(QStringLiteral("edt_tetracontrol_token"),
              [](TAdminSettings& s) -> QString& { return s.tetracontrol.token; });
}
