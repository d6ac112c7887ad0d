/*
 * Registers new, edit, delete and double-click for qualify rows; double-click opens edit. Each
 * command runs Tfrm_qualify through the shared record helpers over the context's dialog parent.
 * Delete removes a row's group links before the row.
 */
#include "admin/ui/editors/qualify/qualify_editor.h"

#include "admin/db/unit_db_qualify.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/base/overview_tree.h"
#include "admin/ui/base/source_editing.h"
#include "admin/ui/editors/qualify/frm_qualify.h"

TQualifyEditor::TQualifyEditor(TAdminContext& context) : context_(context) {}

void TQualifyEditor::register_kinds(TKindCommands& commands) {
    TKindCommands::TCommands& qualify = commands.entry(TInternDataSource::dsQUALIFY);
    qualify.new_item = [this] { qualify_new(); };
    qualify.edit_item = [this] { qualify_edit(); };
    qualify.delete_item = [this] { qualify_delete(); };
    qualify.double_click = [this] { qualify_edit(); };
}

void TQualifyEditor::qualify_new() {
    Tfrm_qualify dialog(context_.dialog_parent());
    // A new supervision report starts switched on; its name starts with the default of
    // TQualifyData.
    dialog.data.aktiv = true;
    run_record_new<TQualifyData>(
        context_, dialog, TInternDataSource::dsQUALIFY,
        [&](const TQualifyData& data) { return insert_db_qualify(context_.dm(), data); });
}

void TQualifyEditor::qualify_edit() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    // With no node selected the command does nothing.
    if (!node)
        return;
    Tfrm_qualify dialog(context_.dialog_parent());
    run_record_edit<TQualifyData>(context_, dialog, *node, [&](const TQualifyData& data) {
        return update_db_qualify(context_.dm(), data);
    });
}

void TQualifyEditor::qualify_delete() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    static const TDeleteQuestion question{
        QStringLiteral("Wollen Sie diese Überwachung ["),
        QStringLiteral("Es ist eine Vernüpfung mit dieser Überwachung ["),
        QStringLiteral(" Vernüpfungen mit dieser Überwachung ["),
        QStringLiteral("Wollen Sie diese Überwachung wirklich löschen?"),
    };
    // The id is copied into a local so that the count and delete lambdas use that value rather
    // than reading the node's record again.
    const int id = node->record<TQualifyData>().id;
    // The question names the row by the tree node's Fbezeichnung.
    run_source_delete(
        context_, *node, question, node->Fbezeichnung,
        [&] { return count_db_qualify_api_with_qualifyid(context_.dm(), id); },
        [&] {
            // Links go first and the row second; `&&` leaves the row in place if deleting the
            // links fails.
            return delete_db_qualify_api_with_qualifyid(context_.dm(), id) &&
                   delete_db_qualify(context_.dm(), id);
        });
}
