/*
 * Binds the battery kind of the overview tree to its new, edit and delete commands. New and edit
 * run through the battery dialog; delete runs through run_source_delete. Edit and delete work on
 * the node selected in the overview tree, and return when none is selected.
 */
#include "admin/ui/editors/battery/battery_editor.h"

#include "admin/db/unit_db_battery.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/base/overview_tree.h"
#include "admin/ui/base/source_editing.h"
#include "admin/ui/editors/battery/frm_battery.h"

TBatteryEditor::TBatteryEditor(TAdminContext& context) : context_(context) {}

void TBatteryEditor::register_kinds(TKindCommands& commands) {
    TKindCommands::TCommands& battery = commands.entry(TInternDataSource::dsBATTERY);
    // The lambdas capture this, so the editor must outlive the command entries that hold them.
    battery.new_item = [this] { battery_new(); };
    battery.edit_item = [this] { battery_edit(); };
    battery.delete_item = [this] { battery_delete(); };
}

void TBatteryEditor::battery_new() {
    Tfrm_battery dialog(context_.dialog_parent());
    // -20 is the first item of the dialog's type list ("Netzbetrieb"), so a new row opens with it
    // selected.
    dialog.data.typ = -20;
    dialog.data.aktiv = true;
    run_record_new<TBatteryData>(
        context_, dialog, TInternDataSource::dsBATTERY,
        [&](const TBatteryData& data) { return insert_db_battery(context_.dm(), data); });
}

void TBatteryEditor::battery_edit() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    Tfrm_battery dialog(context_.dialog_parent());
    run_record_edit<TBatteryData>(context_, dialog, *node, [&](const TBatteryData& data) {
        return update_db_battery(context_.dm(), data);
    });
}

void TBatteryEditor::battery_delete() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    static const TDeleteQuestion question{
        QStringLiteral("Wollen Sie diesen Eintrag ["),
        QStringLiteral("Es ist eine Verknüpfung mit diesem Eintrag ["),
        QStringLiteral(" Vernüpfungen mit diesem Eintrag ["),
        QStringLiteral("Wollen Sie diesen Eintrag wirklich löschen?"),
    };
    // The id is read once for both lambdas. They capture it by reference, so they are valid only
    // while this call runs.
    const int id = node->record<TBatteryData>().id;
    run_source_delete(
        context_, *node, question, node->Fbezeichnung,
        [&] { return count_db_battery_api_with_batteryid(context_.dm(), id); },
        [&] {
            // && skips the row delete when deleting the links returns false. The battery row is
            // therefore removed only after its links are gone.
            return delete_db_battery_api_with_batteryid(context_.dm(), id) &&
                   delete_db_battery(context_.dm(), id);
        });
}
