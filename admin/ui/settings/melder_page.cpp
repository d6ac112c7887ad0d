/*
 * Builds six groups of serial receiver controls and binds each to the receivers entry of the same
 * index in the settings' melder section, so the base page's load() and save() move them. The names
 * follow instance_suffix: the first group's names carry no number, the others carry "2" to "6".
 */
#include "admin/ui/settings/melder_page.h"

#include "admin/ui/settings/admin_settings.h"

TMelderPage::TMelderPage(TAdminContext& context, QWidget* parent) : TSettingsPage(context, parent) {
    setObjectName(QStringLiteral("tab_in_melder"));
    for (int n = 0; n < 6; ++n) {
        // Example: n = 0 gives "chb_melder", n = 2 gives "chb_melder3".
        const QString word = QStringLiteral("chb_melder") + instance_suffix(n);
        QGroupBox* g = group(QStringLiteral("Melder-Verbindung %1").arg(n + 1));
        check(g, word + QStringLiteral("_aktiv"));
        list(g, word + QStringLiteral("_port"), QStringLiteral("Schnittstelle"), com_ports());
        list(g, word + QStringLiteral("_speed"), QStringLiteral("Geschwindigkeit"), serial_speeds());
        bind_bool(word + QStringLiteral("_aktiv"),
                  [n](TAdminSettings& s) -> bool& { return s.melder.receivers[n].aktiv; });
        bind_text(word + QStringLiteral("_port"),
                  [n](TAdminSettings& s) -> QString& { return s.melder.receivers[n].port; });
        // The speed list binds by text: a list with no selection saves the fall-back 38400, and a
        // stored speed not among the entries leaves no selection.
        bind_int(
            word + QStringLiteral("_speed"),
            [n](TAdminSettings& s) -> int& { return s.melder.receivers[n].speed; }, 38400);
    }
}
