#pragma once

#include "admin/ui/settings/settings_page.h"

// "Eingänge" / "MelderIP": the six networked pager receivers.
class TMelderIPPage : public TSettingsPage {
    Q_OBJECT
public:
    TMelderIPPage(TAdminContext& context, QWidget* parent);
};
