#include "admin/ui/editors/battery/battery_editor.h"

#include "admin/db/unit_db_battery.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/base/overview_tree.h"
#include "admin/ui/base/source_editing.h"
#include "admin/ui/editors/battery/frm_battery.h"

namespace {

void battery_to_node(const Tfrm_battery& dialog, TTreeDataClass& node) {
    node.Fbezeichnung = dialog.bezeichnung;
    node.Fbattery_typ = dialog.typ;
    node.Fis_aktiv = dialog.aktiv;
}

TBatteryData battery_data(const Tfrm_battery& dialog) {
    return {.batteryid = dialog.batteryid,
            .bezeichnung = dialog.bezeichnung,
            .typ = dialog.typ,
            .aktiv = dialog.aktiv};
}

} // namespace

TBatteryEditor::TBatteryEditor(TAdminContext& context) : context_(context) {}

void TBatteryEditor::register_kinds(TKindCommands& commands) {
    TKindCommands::TCommands& battery = commands.entry(TInternDataSource::dsBATTERY);
    battery.new_item = [this] { battery_new(); };
    battery.edit_item = [this] { battery_edit(); };
    battery.delete_item = [this] { battery_delete(); };
}

void TBatteryEditor::battery_new() {
    Tfrm_battery dialog(context_.dialog_parent());
    dialog.typ = -20;
    dialog.aktiv = true;
    run_source_new(
        context_, dialog, TInternDataSource::dsBATTERY,
        [&] { return insert_db_battery(context_.dm(), battery_data(dialog)); },
        [&](TTreeDataClass& node, int id) {
            node.Fbatteryid = id;
            battery_to_node(dialog, node);
        });
}

void TBatteryEditor::battery_edit() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    Tfrm_battery dialog(context_.dialog_parent());
    dialog.batteryid = node->Fbatteryid;
    dialog.bezeichnung = node->Fbezeichnung;
    dialog.typ = node->Fbattery_typ;
    dialog.aktiv = node->Fis_aktiv;
    run_source_edit(
        context_, dialog, *node, [&] { return update_db_battery(context_.dm(), battery_data(dialog)); },
        [&](TTreeDataClass& changed) { battery_to_node(dialog, changed); });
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
    const int id = node->Fbatteryid;
    run_source_delete(
        context_, *node, question, node->Fbezeichnung,
        [&] { return count_db_battery_api_with_batteryid(context_.dm(), id); },
        [&] {
            return delete_db_battery_api_with_batteryid(context_.dm(), id) &&
                   delete_db_battery(context_.dm(), id);
        });
}
