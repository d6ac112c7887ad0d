/*
 * Declares the settings page that holds the multicast connection controls.
 */
#pragma once

#include "admin/ui/settings/settings_page.h"

// "Eingänge" / "Multicast".
class TMulticastPage : public TSettingsPage {
    Q_OBJECT
public:
    TMulticastPage(TAdminContext& context, QWidget* parent);
};
