#pragma once

#include "admin/ui/base/editor.h"

class TAdminContext;

// The MQTT inputs of the overview tree: new, edit and delete of mqtt rows (a double-click does
// nothing). Their group links belong to the link editor.
class TMqttEditor : public TEditor {
public:
    explicit TMqttEditor(TAdminContext& context);

    void register_kinds(TKindCommands& commands) override;

    void mqtt_new();
    // REGEX and PARAMETER, which no dialog shows, are taken from the stored row and written back
    // unchanged; a row that cannot be read shows the edit error and is left alone.
    void mqtt_edit();
    void mqtt_delete();

private:
    TAdminContext& context_;
};
