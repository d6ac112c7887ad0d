/*
 * Creates every editor on the shared context in a fixed order. Then, in that same order, it asks
 * each editor to register its kinds with the command table. Source editors come first and link
 * editors last, because registration runs from front to back and a later editor may refine
 * commands that an earlier one registered. The returned vector owns all the editors.
 */
#include "admin/ui/shell/editor_list.h"

#include "admin/ui/base/editor.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/editors/battery/battery_editor.h"
#include "admin/ui/editors/httptrigger/httptrigger_editor.h"
#include "admin/ui/editors/iow/iow_editor.h"
#include "admin/ui/editors/iow/iow_link_dialog.h"
#include "admin/ui/editors/melder/melder_editor.h"
#include "admin/ui/editors/mqtt/mqtt_editor.h"
#include "admin/ui/editors/qualify/qualify_editor.h"
#include "admin/ui/editors/sds_fms/sds_fms_editor.h"
#include "admin/ui/editors/telnet_timer/telnet_timer_editor.h"
#include "admin/ui/editors/texterkennung/texterkennung_editor.h"
#include "admin/ui/editors/websocket/websocket_editor.h"
#include "admin/ui/editors/zvei_pocsag/zvei_pocsag_editor.h"
#include "admin/ui/links/actionlist_link_editor.h"
#include "admin/ui/links/iow_output_link_editor.h"
#include "admin/ui/links/link_editor.h"
#include "admin/ui/links/vehicle_link_editor.h"

std::vector<std::unique_ptr<TEditor>> build_editor_list(TAdminContext& context, TKindCommands& commands) {
    std::vector<std::unique_ptr<TEditor>> editors;
    // One line per editor: editors.push_back(std::make_unique<TXxxEditor>(context));

    // source editors
    editors.push_back(std::make_unique<TWebSocketEditor>(context));
    editors.push_back(std::make_unique<TZveiPocsagEditor>(context));
    editors.push_back(std::make_unique<TSdsFmsEditor>(context));
    editors.push_back(std::make_unique<TQualifyEditor>(context));
    editors.push_back(std::make_unique<TMelderEditor>(context));
    editors.push_back(std::make_unique<TTelnetTimerEditor>(context));
    editors.push_back(std::make_unique<THttpTriggerEditor>(context));
    editors.push_back(std::make_unique<TMqttEditor>(context));
    editors.push_back(std::make_unique<TBatteryEditor>(context));
    editors.push_back(std::make_unique<TTexterkennungEditor>(context));
    editors.push_back(std::make_unique<TIowEditor>(context));

    // link editors (after the source editors; the vehicle links refine the group links' commands)
    editors.push_back(std::make_unique<TLinkEditor>(context));
    editors.push_back(std::make_unique<TVehicleLinkEditor>(context));
    // Of all the editors, only the IOW output link editor also receives a function:
    // new_iow_output_link_dialog, passed uncalled.
    editors.push_back(std::make_unique<TIowOutputLinkEditor>(context, new_iow_output_link_dialog));
    editors.push_back(std::make_unique<TActionListLinkEditor>(context));

    // Registration starts only after every editor exists and follows the vector's order, so moving
    // a push_back line changes which registration comes later.
    for (const std::unique_ptr<TEditor>& editor : editors)
        editor->register_kinds(commands);
    return editors;
}
