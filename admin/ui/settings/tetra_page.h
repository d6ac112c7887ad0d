#pragma once

#include "admin/ui/settings/settings_page.h"

// "Eingänge" / "TETRA": the six radios.
class TTetraPage : public TSettingsPage {
    Q_OBJECT
public:
    TTetraPage(TAdminContext& context, QWidget* parent);
};
