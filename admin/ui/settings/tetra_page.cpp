/*
 * Builds the TETRA inputs page with six identical groups, one per radio, and binds every control
 * in group n to the matching field of s.tetra.radios[n]. Each object name joins "chb_tetra_", a
 * word and instance_suffix(n), and the same string is used to create the control and to bind it.
 * Renaming a word therefore means changing it in both calls.
 */
#include "admin/ui/settings/tetra_page.h"

#include "admin/ui/settings/admin_settings.h"

TTetraPage::TTetraPage(TAdminContext& context, QWidget* parent) : TSettingsPage(context, parent) {
    setObjectName(QStringLiteral("tab_in_tetra"));
    for (int n = 0; n < 6; ++n) {
        const QString suffix = instance_suffix(n);
        // The lambda captures suffix by reference, so it is valid only within this iteration of
        // the loop.
        const auto name = [&suffix](const char* word) {
            return QStringLiteral("chb_tetra_") + QLatin1String(word) + suffix;
        };
        QGroupBox* g = group(QStringLiteral("Tetra-Verbindung %1").arg(n + 1));
        check(g, name("aktiv"));
        // Alarm type, port and mode are bound as text, so the entry's text is what gets stored,
        // not its index.
        list(g, name("alarmart"), QStringLiteral("Alarm durch"),
             {QStringLiteral("SDS"), QStringLiteral("LIP")});
        list(g, name("port"), QStringLiteral("Schnittstelle"), com_ports());
        list(g, name("modus"), QStringLiteral("Modus"), {QStringLiteral("aktiv"), QStringLiteral("passiv")});
        list(g, name("speed"), QStringLiteral("Geschwindigkeit"), serial_speeds());
        check(g, name("dtr"), QStringLiteral("DTR"));
        check(g, name("rts"), QStringLiteral("RTS"));
        bind_bool(name("aktiv"), [n](TAdminSettings& s) -> bool& { return s.tetra.radios[n].aktiv; });
        bind_text(name("alarmart"),
                  [n](TAdminSettings& s) -> QString& { return s.tetra.radios[n].alarmart; });
        bind_text(name("port"), [n](TAdminSettings& s) -> QString& { return s.tetra.radios[n].port; });
        bind_text(name("modus"), [n](TAdminSettings& s) -> QString& { return s.tetra.radios[n].modus; });
        // The speed list holds serial_speeds() texts but is bound as an int; 38400 is passed as
        // bind_int's third argument.
        bind_int(
            name("speed"), [n](TAdminSettings& s) -> int& { return s.tetra.radios[n].speed; }, 38400);
        bind_bool(name("dtr"), [n](TAdminSettings& s) -> bool& { return s.tetra.radios[n].hwflow_dtr; });
        bind_bool(name("rts"), [n](TAdminSettings& s) -> bool& { return s.tetra.radios[n].hwflow_rts; });
    }
}
