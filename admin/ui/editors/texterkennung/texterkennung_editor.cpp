#include "admin/ui/editors/texterkennung/texterkennung_editor.h"

#include "admin/db/tree_data.h"
#include "admin/db/unit_db_texterkennung.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/base/overview_tree.h"
#include "admin/ui/base/source_editing.h"
#include "admin/ui/editors/texterkennung/frm_texterkennung.h"

namespace {

// The node's copies of a recognition's row.
void write_node(TTreeDataClass& node, const TTexterkennungData& d) {
    node.Fbezeichnung = d.bezeichnung;
    node.Fte_searchtext = tree_short_string(d.searchtext);
    node.Fte_regex = tree_short_string(d.regex);
    node.Fte_typid = d.typid;
    node.Fte_ersetzen = d.ersetzen;
    node.Fis_aktiv = d.aktiv;
}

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
    dialog.data_record.aktiv = true;
    run_source_new(
        context_, dialog, TInternDataSource::dsTE,
        [&] { return insert_db_texterkennung(context_.dm(), dialog.data_record); },
        [&](TTreeDataClass& node, int id) {
            node.Fte_id = id;
            write_node(node, dialog.data_record);
        });
}

void TTexterkennungEditor::texterkennung_edit() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    Tfrm_texterkennung dialog(context_.dm(), context_.dialog_parent());
    TTexterkennungData& d = dialog.data_record;
    d.id = node->Fte_id;
    d.aktiv = node->Fis_aktiv;
    d.bezeichnung = node->Fbezeichnung;
    d.searchtext = node->Fte_searchtext;
    d.regex = node->Fte_regex;
    d.ersetzen = node->Fte_ersetzen;
    d.typid = node->Fte_typid;
    run_source_edit(
        context_, dialog, *node, [&] { return update_db_texterkennung(context_.dm(), d); },
        [&](TTreeDataClass& edited) { write_node(edited, d); });
}

void TTexterkennungEditor::texterkennung_delete() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    const int id = node->Fte_id;
    TDM1& dm = context_.dm();
    run_source_delete(
        context_, *node, kDeleteQuestion, node->Fbezeichnung,
        [&] { return count_db_texterkennung_api_with_texterkennungid(dm, id); },
        [&] {
            return delete_db_texterkennung_api_with_texterkennungid(dm, id) &&
                   delete_db_texterkennung(dm, id);
        });
}
