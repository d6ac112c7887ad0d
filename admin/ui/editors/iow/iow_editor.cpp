/*
 * Registers the IO-Warrior input commands, with a double-click mapped to edit. New and edit both
 * enable the minimum-on list and offer the context's device list. Delete asks about the group
 * links, then removes those links before the input row.
 */
#include "admin/ui/editors/iow/iow_editor.h"

#include "admin/db/unit_db_iow.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/base/overview_tree.h"
#include "admin/ui/base/source_editing.h"
#include "admin/ui/editors/iow/frm_iow.h"

void TIowEditor::register_kinds(TKindCommands& commands) {
    TKindCommands::TCommands& inputs = commands.entry(TInternDataSource::dsIOW_INPUT);
    inputs.new_item = [this] { iow_input_new(); };
    inputs.edit_item = [this] { iow_input_edit(); };
    inputs.delete_item = [this] { iow_input_delete(); };
    inputs.double_click = [this] { iow_input_edit(); };
}

void TIowEditor::iow_input_new() {
    Tfrm_iow dialog(context_.dialog_parent());
    // A new input starts on the pin text "0.0", which FormShow selects only if that exact text is
    // one of the pin names.
    dialog.data.port = QStringLiteral("0.0");
    // This has to be set before the dialog runs, because FormShow reads it.
    dialog.show_ondelay = true;
    dialog.serialnumber_list = context_.iow_devices();
    run_record_new<TIowData>(context_, dialog, TInternDataSource::dsIOW_INPUT,
                             [&](const TIowData& data) { return insert_db_iow(context_.dm(), data); });
}

void TIowEditor::iow_input_edit() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    // With no node selected the command does nothing.
    if (!node)
        return;
    Tfrm_iow dialog(context_.dialog_parent());
    dialog.show_ondelay = true;
    dialog.serialnumber_list = context_.iow_devices();
    run_record_edit<TIowData>(context_, dialog, *node,
                              [&](const TIowData& data) { return update_db_iow(context_.dm(), data); });
}

void TIowEditor::iow_input_delete() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    static const TDeleteQuestion question{
        .none_opening = QStringLiteral("Wollen Sie diesen Eingang ["),
        .one_opening = QStringLiteral("Es ist eine Vernüpfung mit diesem Eingang ["),
        .many_opening = QStringLiteral(" Vernüpfungen mit diesem Eingang ["),
        .closing = QStringLiteral("Wollen Sie diesen Eingang wirklich löschen?")};
    const TIowData& input = node->record<TIowData>();
    const int id = input.id;
    // Both delete lambdas capture this one reference to the data module.
    TDM1& dm = context_.dm();
    // The question names the input by its port text. Links are deleted first, and `&&` skips the
    // row delete if deleting the links fails.
    run_source_delete(
        context_, *node, question, input.port, [&] { return count_db_iow_in_api_with_iowid(dm, id); },
        [&] { return delete_db_iow_in_api_with_iowid(dm, id) && delete_db_iow(dm, id); });
}
