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

const TDeleteQuestion kZveiQuestion{
    .none_opening = QStringLiteral("Wollen Sie diese ZVEI ["),
    .one_opening = QStringLiteral("Es ist eine Vernüpfung mit dieser ZVEI ["),
    .many_opening = QStringLiteral(" Vernüpfungen mit dieser ZVEI ["),
    .closing = QStringLiteral("Wollen Sie diese ZVEI wirklich löschen?"),
};

const TDeleteQuestion kPocsagQuestion{
    .none_opening = QStringLiteral("Wollen Sie diese RIC ["),
    .one_opening = QStringLiteral("Es ist eine Vernüpfung mit dieser RIC ["),
    .many_opening = QStringLiteral(" Vernüpfungen mit dieser RIC ["),
    .closing = QStringLiteral("Wollen Sie diese RIC wirklich löschen?"),
};

void zvei_to_node(const Tfrm_zvei& dialog, TTreeDataClass& node) {
    node.Fzvei = tree_short_string(dialog.zvei);
    node.Fzvei_sirene = tree_short_string(dialog.zvei_sirene);
    node.Fbezeichnung = dialog.bezeichnung;
    node.Fis_aktiv = dialog.aktiv;
}

TPocsagData pocsag_row(const Tfrm_pocsag& dialog) {
    return {.ricid = dialog.ricid,
            .ric = dialog.ric,
            .sub = dialog.sub,
            .bezeichnung = dialog.bezeichnung,
            .expressalarm = dialog.expressalarm,
            .sonderfall = dialog.sonderfall,
            .regex = dialog.regex,
            .aktiv = dialog.aktiv,
            .check_interval = dialog.check_interval,
            .check_retrywait = dialog.check_retrywait};
}

void pocsag_to_node(const Tfrm_pocsag& dialog, TTreeDataClass& node) {
    node.Fric = tree_short_string(dialog.ric);
    node.Fsub = tree_short_string(dialog.sub);
    node.Fbezeichnung = dialog.bezeichnung;
    node.Fexpressalarm = dialog.expressalarm;
    node.Fsonderfall = dialog.sonderfall;
    node.Fregex = tree_short_string(dialog.regex);
    node.Fis_aktiv = dialog.aktiv;
    node.Fcheckinterval = dialog.check_interval;
    node.Fcheckretrywait = dialog.check_retrywait;
}

} // namespace

TZveiPocsagEditor::TZveiPocsagEditor(TAdminContext& context) : context_(context) {}

void TZveiPocsagEditor::register_kinds(TKindCommands& commands) {
    TKindCommands::TCommands& zvei = commands.entry(TInternDataSource::dsZVEI);
    zvei.new_item = [this] { zvei_new(); };
    zvei.edit_item = [this] { zvei_edit(); };
    zvei.delete_item = [this] { zvei_delete(); };
    zvei.double_click = [this] { zvei_edit(); };
    TKindCommands::TCommands& pocsag = commands.entry(TInternDataSource::dsPOCSAG);
    pocsag.new_item = [this] { pocsag_new(); };
    pocsag.edit_item = [this] { pocsag_edit(); };
    pocsag.delete_item = [this] { pocsag_delete(); };
    pocsag.double_click = [this] { pocsag_edit(); };
}

void TZveiPocsagEditor::zvei_new() {
    Tfrm_zvei dialog(context_.dialog_parent());
    dialog.zvei = QStringLiteral("00000");
    dialog.zvei_sirene = QStringLiteral("*");
    dialog.aktiv = true;
    run_source_new(
        context_, dialog, TInternDataSource::dsZVEI,
        [&] {
            return insert_db_zvei(context_.dm(), dialog.zvei, dialog.zvei_sirene, dialog.bezeichnung,
                                  dialog.aktiv);
        },
        [&](TTreeDataClass& node, int id) {
            node.Fzveiid = id;
            zvei_to_node(dialog, node);
        });
}

void TZveiPocsagEditor::zvei_edit() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    Tfrm_zvei dialog(context_.dialog_parent());
    dialog.zveiid = node->Fzveiid;
    dialog.zvei = node->Fzvei;
    dialog.zvei_sirene = node->Fzvei_sirene;
    dialog.aktiv = node->Fis_aktiv;
    dialog.bezeichnung = node->Fbezeichnung;
    run_source_edit(
        context_, dialog, *node,
        [&] {
            return update_db_zvei(context_.dm(), dialog.zveiid, dialog.zvei, dialog.zvei_sirene,
                                  dialog.bezeichnung, dialog.aktiv);
        },
        [&](TTreeDataClass& edited) { zvei_to_node(dialog, edited); });
}

void TZveiPocsagEditor::zvei_delete() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    const int id = node->Fzveiid;
    run_source_delete(
        context_, *node, kZveiQuestion, node->Fzvei,
        [&] { return count_db_zvei_api_with_zveiid(context_.dm(), id); },
        [&] {
            return delete_db_zvei_api_with_zveiid(context_.dm(), id) && delete_db_zvei(context_.dm(), id);
        });
}

void TZveiPocsagEditor::pocsag_new() {
    Tfrm_pocsag dialog(context_.dialog_parent());
    dialog.ric = QStringLiteral("0000000");
    dialog.sub = QStringLiteral("*");
    dialog.aktiv = true;
    run_source_new(
        context_, dialog, TInternDataSource::dsPOCSAG,
        [&] { return insert_db_pocsag(context_.dm(), pocsag_row(dialog)); },
        [&](TTreeDataClass& node, int id) {
            node.Fricid = id;
            pocsag_to_node(dialog, node);
        });
}

void TZveiPocsagEditor::pocsag_edit() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    Tfrm_pocsag dialog(context_.dialog_parent());
    dialog.ricid = node->Fricid;
    dialog.ric = node->Fric;
    dialog.sub = node->Fsub;
    dialog.aktiv = node->Fis_aktiv;
    dialog.bezeichnung = node->Fbezeichnung;
    dialog.expressalarm = node->Fexpressalarm;
    dialog.sonderfall = node->Fsonderfall;
    dialog.regex = node->Fregex;
    dialog.check_interval = node->Fcheckinterval;
    dialog.check_retrywait = node->Fcheckretrywait;
    run_source_edit(
        context_, dialog, *node, [&] { return update_db_pocsag(context_.dm(), pocsag_row(dialog)); },
        [&](TTreeDataClass& edited) { pocsag_to_node(dialog, edited); });
}

void TZveiPocsagEditor::pocsag_delete() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    const int id = node->Fricid;
    run_source_delete(
        context_, *node, kPocsagQuestion, node->Fric,
        [&] { return count_db_pocsag_api_with_pocsagid(context_.dm(), id); },
        [&] {
            return delete_db_pocsag_api_with_pocsagid(context_.dm(), id) &&
                   delete_db_pocsag(context_.dm(), id);
        });
}
