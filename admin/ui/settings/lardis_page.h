#pragma once

#include "admin/ui/settings/settings_page.h"

// "Eingänge" / "Lardis": the two connections.
class TLardisPage : public TSettingsPage {
    Q_OBJECT
public:
    TLardisPage(TAdminContext& context, QWidget* parent);
};
