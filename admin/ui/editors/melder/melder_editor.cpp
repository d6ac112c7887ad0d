/*
 * Registers new, edit, delete and double-click for receiver rows; double-click opens edit. Each
 * command runs Tfrm_melder through the shared record helpers, and delete removes a receiver's
 * group links before its row.
 */
#include "admin/ui/editors/melder/melder_editor.h"

#include "admin/db/unit_db_melder.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/base/overview_tree.h"
#include "admin/ui/base/source_editing.h"
#include "admin/ui/editors/melder/frm_melder.h"

TMelderEditor::TMelderEditor(TAdminContext& context) : context_(context) {}

void TMelderEditor::register_kinds(TKindCommands& commands) {
    TKindCommands::TCommands& melder = commands.entry(TInternDataSource::dsMELDER);
    melder.new_item = [this] { melder_new(); };
    melder.edit_item = [this] { melder_edit(); };
    melder.delete_item = [this] { melder_delete(); };
    melder.double_click = [this] { melder_edit(); };
}

void TMelderEditor::melder_new() {
    Tfrm_melder dialog(context_.dialog_parent());
    // A new receiver starts with type 1, which is the list's only entry, and is switched on. Its
    // port is set to 1 here because the dialog has no control for the port.
    dialog.data.typ = 1;
    dialog.data.port = 1;
    dialog.data.aktiv = true;
    run_record_new<TMelderData>(context_, dialog, TInternDataSource::dsMELDER, [&](const TMelderData& data) {
        return insert_db_melder(context_.dm(), data);
    });
}

void TMelderEditor::melder_edit() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    // With no node selected the command does nothing.
    if (!node)
        return;
    Tfrm_melder dialog(context_.dialog_parent());
    run_record_edit<TMelderData>(context_, dialog, *node, [&](const TMelderData& data) {
        return update_db_melder(context_.dm(), data);
    });
}

void TMelderEditor::melder_delete() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    static const TDeleteQuestion question{
        QStringLiteral("Wollen Sie diesen Melder ["),
        QStringLiteral("Es ist eine Verknüpfung mit dieser Melder ["),
        QStringLiteral(" Vernüpfungen mit diesem Melder ["),
        QStringLiteral("Wollen Sie diese Melder wirklich löschen?"),
    };
    // The id is copied into a local so that the count and delete lambdas use that value and not
    // the node's record.
    const int id = node->record<TMelderData>().id;
    // The question names the receiver by the tree node's Fbezeichnung.
    run_source_delete(
        context_, *node, question, node->Fbezeichnung,
        [&] { return count_db_melder_api_with_melderid(context_.dm(), id); },
        [&] {
            // Links go first and the receiver row second; `&&` leaves the row in place if deleting
            // the links fails.
            return delete_db_melder_api_with_melderid(context_.dm(), id) &&
                   delete_db_melder(context_.dm(), id);
        });
}
