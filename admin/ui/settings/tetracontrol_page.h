/*
 * Declares the settings page for the TetraControl connection.
 */
#pragma once

#include "admin/ui/settings/settings_page.h"

// "Eingänge" / "TetraControl".
class TTetraControlPage : public TSettingsPage {
    Q_OBJECT
public:
    TTetraControlPage(TAdminContext& context, QWidget* parent);
};
