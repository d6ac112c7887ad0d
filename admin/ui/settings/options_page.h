#pragma once

#include "admin/ui/settings/settings_page.h"

// "Optionen": POCSAG text options, transmission options, double alarms, update, timer and delay.
class TOptionsPage : public TSettingsPage {
    Q_OBJECT
public:
    TOptionsPage(TAdminContext& context, QWidget* parent);
    void load(const TAdminSettings& settings) override;
    void save(TAdminSettings& settings) override;

    // Selects "Standard" for channel 0 and "Preview" for any other (when the window shows).
    void select_update_channel(int channel);

private:
    void edt_bezeichnerChange();
    void cmb_pocsag_zeile_ortChange();

    QString sendername_;
};
