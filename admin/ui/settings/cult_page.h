#pragma once

#include "admin/ui/settings/settings_page.h"

// "Eingänge" / "CULT": three links, each with a local address (editable: the list offers the computer's IPv4
// addresses), port and switch.
class TCultPage : public TSettingsPage {
    Q_OBJECT
public:
    TCultPage(TAdminContext& context, QWidget* parent);
};
