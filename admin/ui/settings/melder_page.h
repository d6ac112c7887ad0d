#pragma once

#include "admin/ui/settings/settings_page.h"

// "Eingänge" / "Melder": the six serial pager receivers.
class TMelderPage : public TSettingsPage {
    Q_OBJECT
public:
    TMelderPage(TAdminContext& context, QWidget* parent);
};
