/*
 * Wires the ZVEI and POCSAG kinds of the overview tree to their dialogs and database routines.
 * Both kinds follow one pattern. New presets a default record and inserts through run_record_new.
 * Edit opens the dialog on the selected node's record through run_record_edit. Delete counts the
 * source's links for the question and deletes the links before the source. Each handler that needs
 * a node returns when none is selected.
 */
#include "admin/ui/editors/zvei_pocsag/zvei_pocsag_editor.h"

#include "admin/db/unit_db_pocsag.h"
#include "admin/db/unit_db_zvei.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/base/overview_tree.h"
#include "admin/ui/base/source_editing.h"
#include "admin/ui/editors/zvei_pocsag/frm_pocsag.h"
#include "admin/ui/editors/zvei_pocsag/frm_zvei.h"

namespace {

// The none, one and many openings go with the link count from the first lambda of zvei_delete; the
// node's ZVEI code is passed as the name.
const TDeleteQuestion kZveiQuestion{
    .none_opening = QStringLiteral("Wollen Sie diese ZVEI ["),
    .one_opening = QStringLiteral("Es ist eine Vernüpfung mit dieser ZVEI ["),
    .many_opening = QStringLiteral(" Vernüpfungen mit dieser ZVEI ["),
    .closing = QStringLiteral("Wollen Sie diese ZVEI wirklich löschen?"),
};

// Same shape as kZveiQuestion, used with the node's RIC.
const TDeleteQuestion kPocsagQuestion{
    .none_opening = QStringLiteral("Wollen Sie diese RIC ["),
    .one_opening = QStringLiteral("Es ist eine Vernüpfung mit dieser RIC ["),
    .many_opening = QStringLiteral(" Vernüpfungen mit dieser RIC ["),
    .closing = QStringLiteral("Wollen Sie diese RIC wirklich löschen?"),
};

} // namespace

TZveiPocsagEditor::TZveiPocsagEditor(TAdminContext& context) : context_(context) {}

void TZveiPocsagEditor::register_kinds(TKindCommands& commands) {
    TKindCommands::TCommands& zvei = commands.entry(TInternDataSource::dsZVEI);
    zvei.new_item = [this] { zvei_new(); };
    zvei.edit_item = [this] { zvei_edit(); };
    zvei.delete_item = [this] { zvei_delete(); };
    // A double click does the same as edit.
    zvei.double_click = [this] { zvei_edit(); };
    TKindCommands::TCommands& pocsag = commands.entry(TInternDataSource::dsPOCSAG);
    pocsag.new_item = [this] { pocsag_new(); };
    pocsag.edit_item = [this] { pocsag_edit(); };
    pocsag.delete_item = [this] { pocsag_delete(); };
    pocsag.double_click = [this] { pocsag_edit(); };
}

void TZveiPocsagEditor::zvei_new() {
    Tfrm_zvei dialog(context_.dialog_parent());
    // A new ZVEI starts as code 00000 with siren tone * and active, so each of the five lists
    // shows 0 and the siren list shows *.
    dialog.data = {.zvei = QStringLiteral("00000"), .zvei_sirene = QStringLiteral("*"), .aktiv = true};
    run_record_new<TZveiData>(context_, dialog, TInternDataSource::dsZVEI,
                              [&](const TZveiData& data) { return insert_db_zvei(context_.dm(), data); });
}

void TZveiPocsagEditor::zvei_edit() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    Tfrm_zvei dialog(context_.dialog_parent());
    run_record_edit<TZveiData>(context_, dialog, *node,
                               [&](const TZveiData& data) { return update_db_zvei(context_.dm(), data); });
}

void TZveiPocsagEditor::zvei_delete() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    // A reference into the node's record; the ZVEI code, not Fbezeichnung, names the source in the
    // question.
    const TZveiData& zvei = node->record<TZveiData>();
    // Copied into a plain int that both lambdas capture.
    const int id = zvei.id;
    run_source_delete(
        context_, *node, kZveiQuestion, zvei.zvei,
        [&] { return count_db_zvei_api_with_zveiid(context_.dm(), id); },
        [&] {
            // && skips deleting the ZVEI when deleting its links returns false.
            return delete_db_zvei_api_with_zveiid(context_.dm(), id) && delete_db_zvei(context_.dm(), id);
        });
}

void TZveiPocsagEditor::pocsag_new() {
    Tfrm_pocsag dialog(context_.dialog_parent());
    // "0000000" selects 0 in all seven RIC lists, and sub "*" selects the "*" entry.
    dialog.data = {.ric = QStringLiteral("0000000"), .sub = QStringLiteral("*"), .aktiv = true};
    run_record_new<TPocsagData>(context_, dialog, TInternDataSource::dsPOCSAG, [&](const TPocsagData& data) {
        return insert_db_pocsag(context_.dm(), data);
    });
}

void TZveiPocsagEditor::pocsag_edit() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    Tfrm_pocsag dialog(context_.dialog_parent());
    run_record_edit<TPocsagData>(context_, dialog, *node, [&](const TPocsagData& data) {
        return update_db_pocsag(context_.dm(), data);
    });
}

void TZveiPocsagEditor::pocsag_delete() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    // The RIC, not the name, names the source in the question.
    const TPocsagData& pocsag = node->record<TPocsagData>();
    const int id = pocsag.id;
    run_source_delete(
        context_, *node, kPocsagQuestion, pocsag.ric,
        [&] { return count_db_pocsag_api_with_pocsagid(context_.dm(), id); },
        [&] {
            // The links go first, and && skips deleting the RIC when deleting its links returns
            // false.
            return delete_db_pocsag_api_with_pocsagid(context_.dm(), id) &&
                   delete_db_pocsag(context_.dm(), id);
        });
}
