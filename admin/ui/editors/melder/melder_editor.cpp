#include "admin/ui/editors/melder/melder_editor.h"

#include "admin/db/unit_db_melder.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/base/overview_tree.h"
#include "admin/ui/base/source_editing.h"
#include "admin/ui/editors/melder/frm_melder.h"

namespace {

// The node's copies of the row's values (the ID aside).
void melder_to_node(const TMelderData& data, TTreeDataClass& node) {
    node.Fbezeichnung = data.bezeichnung;
    node.Fmelder_kennung = data.kennung;
    node.Fmelder_delimiter = data.delimiter;
    node.Fmelder_typ = data.typ;
    node.Fmelder_port = data.port;
    node.Fis_aktiv = data.aktiv;
}

} // namespace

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
    dialog.data.typ = 1;
    dialog.data.port = 1;
    dialog.data.aktiv = true;
    run_source_new(
        context_, dialog, TInternDataSource::dsMELDER,
        [&] { return insert_db_melder(context_.dm(), dialog.data); },
        [&](TTreeDataClass& node, int id) {
            node.Fmelderid = id;
            melder_to_node(dialog.data, node);
        });
}

void TMelderEditor::melder_edit() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    Tfrm_melder dialog(context_.dialog_parent());
    TMelderData& data = dialog.data;
    data.melderid = node->Fmelderid;
    data.bezeichnung = node->Fbezeichnung;
    data.kennung = node->Fmelder_kennung;
    data.delimiter = node->Fmelder_delimiter;
    data.typ = node->Fmelder_typ;
    data.port = node->Fmelder_port;
    data.aktiv = node->Fis_aktiv;
    run_source_edit(
        context_, dialog, *node, [&] { return update_db_melder(context_.dm(), data); },
        [&](TTreeDataClass& changed) { melder_to_node(data, changed); });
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
    const int id = node->Fmelderid;
    run_source_delete(
        context_, *node, question, node->Fbezeichnung,
        [&] { return count_db_melder_api_with_melderid(context_.dm(), id); },
        [&] {
            return delete_db_melder_api_with_melderid(context_.dm(), id) &&
                   delete_db_melder(context_.dm(), id);
        });
}
