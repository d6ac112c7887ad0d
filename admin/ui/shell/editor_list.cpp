#include "admin/ui/shell/editor_list.h"

#include "admin/ui/base/editor.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/editors/battery/battery_editor.h"
#include "admin/ui/editors/httptrigger/httptrigger_editor.h"
#include "admin/ui/editors/melder/melder_editor.h"
#include "admin/ui/editors/mqtt/mqtt_editor.h"
#include "admin/ui/editors/qualify/qualify_editor.h"
#include "admin/ui/editors/telnet_timer/telnet_timer_editor.h"

std::vector<std::unique_ptr<TEditor>> build_editor_list(TAdminContext& context, TKindCommands& commands) {
    std::vector<std::unique_ptr<TEditor>> editors;
    // One line per editor: editors.push_back(std::make_unique<TXxxEditor>(context));

    // source editors
    editors.push_back(std::make_unique<TQualifyEditor>(context));
    editors.push_back(std::make_unique<TMelderEditor>(context));
    editors.push_back(std::make_unique<TTelnetTimerEditor>(context));
    editors.push_back(std::make_unique<THttpTriggerEditor>(context));
    editors.push_back(std::make_unique<TMqttEditor>(context));
    editors.push_back(std::make_unique<TBatteryEditor>(context));

    // link editors (after the source editors)

    for (const std::unique_ptr<TEditor>& editor : editors)
        editor->register_kinds(commands);
    (void)context;
    return editors;
}
