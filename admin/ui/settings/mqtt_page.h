#pragma once

#include "admin/ui/settings/settings_page.h"

// "Eingänge" / "MQTT": the broker link with its quality-of-service lists.
class TMqttPage : public TSettingsPage {
    Q_OBJECT
public:
    TMqttPage(TAdminContext& context, QWidget* parent);

    // Fills the three quality-of-service lists with their entries and values and preselects
    // quality 0, interval 60 s and time-out 60 s.
    void fill_mqtt_qos_lists();
};
