/*
 * Wires the dsTE entries of the overview tree to the text recognition dialog and the database
 * routines. New opens a dialog with aktiv preset and inserts through run_record_new. Edit and
 * delete act on the tree's selected node and return when there is none. Delete counts the
 * recognition's API links for the question, then removes those links before the recognition
 * itself.
 */
#include "admin/ui/editors/texterkennung/texterkennung_editor.h"

#include "admin/db/tree_data.h"
#include "admin/db/unit_db_texterkennung.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/base/overview_tree.h"
#include "admin/ui/base/source_editing.h"
#include "admin/ui/editors/texterkennung/frm_texterkennung.h"

namespace {

// The none, one and many openings go with the link count that the delete passes in from its first
// lambda.
const TDeleteQuestion kDeleteQuestion{
    .none_opening = QStringLiteral("Wollen Sie diesen Eintrag ["),
    .one_opening = QStringLiteral("Es ist eine Verknüpfung mit diesem Eintrag ["),
    .many_opening = QStringLiteral(" Vernüpfungen mit diesem Eintrag ["),
    .closing = QStringLiteral("Wollen Sie diese Texterkennung wirklich löschen?"),
};

} // namespace

void TTexterkennungEditor::register_kinds(TKindCommands& commands) {
    TKindCommands::TCommands& te = commands.entry(TInternDataSource::dsTE);
    te.new_item = [this] { texterkennung_new(); };
    te.edit_item = [this] { texterkennung_edit(); };
    te.delete_item = [this] { texterkennung_delete(); };
}

void TTexterkennungEditor::texterkennung_new() {
    Tfrm_texterkennung dialog(context_.dm(), context_.dialog_parent());
    // A new recognition starts active; all other fields keep the defaults of TTexterkennungData.
    dialog.data.aktiv = true;
    run_record_new<TTexterkennungData>(
        context_, dialog, TInternDataSource::dsTE,
        [&](const TTexterkennungData& data) { return insert_db_texterkennung(context_.dm(), data); });
}

void TTexterkennungEditor::texterkennung_edit() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    Tfrm_texterkennung dialog(context_.dm(), context_.dialog_parent());
    run_record_edit<TTexterkennungData>(context_, dialog, *node, [&](const TTexterkennungData& data) {
        return update_db_texterkennung(context_.dm(), data);
    });
}

void TTexterkennungEditor::texterkennung_delete() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    // Read once into a local, which both lambdas capture by reference during run_source_delete.
    const int id = node->record<TTexterkennungData>().id;
    TDM1& dm = context_.dm();
    run_source_delete(
        context_, *node, kDeleteQuestion, node->Fbezeichnung,
        [&] { return count_db_texterkennung_api_with_texterkennungid(dm, id); },
        [&] {
            // The links go first, and && skips the recognition's own delete when deleting its
            // links returns false, so no recognition is removed while its links remain.
            return delete_db_texterkennung_api_with_texterkennungid(dm, id) &&
                   delete_db_texterkennung(dm, id);
        });
}
