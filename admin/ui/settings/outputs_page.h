#pragma once

#include "admin/ui/settings/settings_page.h"

// "Ausgänge": the status page's web server, the RTS life signal and the monitord proxy.
class TOutputsPage : public TSettingsPage {
    Q_OBJECT
public:
    TOutputsPage(TAdminContext& context, QWidget* parent);
    void load(const TAdminSettings& settings) override;
};
