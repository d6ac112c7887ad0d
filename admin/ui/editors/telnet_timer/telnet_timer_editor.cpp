#include "admin/ui/editors/telnet_timer/telnet_timer_editor.h"

#include "admin/db/unit_db_telnet.h"
#include "admin/db/unit_db_timer.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/base/overview_tree.h"
#include "admin/ui/base/source_editing.h"
#include "admin/ui/editors/telnet_timer/frm_telnet.h"
#include "admin/ui/editors/telnet_timer/frm_timer.h"
#include "admin/ui/editors/telnet_timer/identifier_filter.h"

namespace {

void telnet_to_node(const Tfrm_telnet& dialog, TTreeDataClass& node) {
    node.Fidentifier = dialog.identifier;
    node.Fbezeichnung = dialog.bezeichnung;
    node.Fregex = dialog.regex.left(255);
    node.Fis_aktiv = dialog.aktiv;
}

void timer_to_node(const Tfrm_timer& dialog, TTreeDataClass& node) {
    node.Fidentifier = dialog.identifier;
    node.Fbezeichnung = dialog.bezeichnung;
    node.Ftimerinterval = dialog.timerinterval;
    node.Fis_aktiv = dialog.aktiv;
}

TTimerData timer_data(const Tfrm_timer& dialog) {
    return {.timerid = dialog.timerid,
            .identifier = dialog.identifier,
            .bezeichnung = dialog.bezeichnung,
            .timerinterval = dialog.timerinterval,
            .aktiv = dialog.aktiv};
}

} // namespace

TTelnetTimerEditor::TTelnetTimerEditor(TAdminContext& context) : context_(context) {}

void TTelnetTimerEditor::register_kinds(TKindCommands& commands) {
    TKindCommands::TCommands& telnet = commands.entry(TInternDataSource::dsTELNET);
    telnet.new_item = [this] { telnet_new(); };
    telnet.edit_item = [this] { telnet_edit(); };
    telnet.delete_item = [this] { telnet_delete(); };
    telnet.double_click = [this] { telnet_edit(); };
    TKindCommands::TCommands& timer = commands.entry(TInternDataSource::dsTIMER);
    timer.new_item = [this] { timer_new(); };
    timer.edit_item = [this] { timer_edit(); };
}

void TTelnetTimerEditor::telnet_new() {
    Tfrm_telnet dialog(context_.dialog_parent());
    dialog.aktiv = true;
    run_source_new(
        context_, dialog, TInternDataSource::dsTELNET,
        [&] {
            return insert_db_telnet(context_.dm(), dialog.identifier, dialog.bezeichnung, dialog.regex,
                                    dialog.aktiv);
        },
        [&](TTreeDataClass& node, int id) {
            node.Ftelnetid = id;
            telnet_to_node(dialog, node);
        });
}

void TTelnetTimerEditor::telnet_edit() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    Tfrm_telnet dialog(context_.dialog_parent());
    dialog.telnetid = node->Ftelnetid;
    dialog.identifier = node->Fidentifier.left(TIdentifierFilter::kMaxLength);
    dialog.aktiv = node->Fis_aktiv;
    dialog.bezeichnung = node->Fbezeichnung;
    dialog.regex = node->Fregex;
    run_source_edit(
        context_, dialog, *node,
        [&] {
            return update_db_telnet(context_.dm(), dialog.telnetid, dialog.identifier, dialog.bezeichnung,
                                    dialog.aktiv, dialog.regex);
        },
        [&](TTreeDataClass& changed) { telnet_to_node(dialog, changed); });
}

void TTelnetTimerEditor::telnet_delete() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    static const TDeleteQuestion question{
        QStringLiteral("Wollen Sie diesen Bezeichner ["),
        QStringLiteral("Es ist eine Vernüpfung mit diesem Bezeichner ["),
        QStringLiteral(" Vernüpfungen mit diesem Bezeichner ["),
        QStringLiteral("Wollen Sie diesen Bezeichner wirklich löschen?"),
    };
    const int id = node->Ftelnetid;
    run_source_delete(
        context_, *node, question, node->Fidentifier,
        [&] { return count_db_telnet_api_with_telnetid(context_.dm(), id); },
        [&] {
            return delete_db_telnet_api_with_telnetid(context_.dm(), id) &&
                   delete_db_telnet(context_.dm(), id);
        });
}

void TTelnetTimerEditor::timer_new() {
    Tfrm_timer dialog(context_.dialog_parent());
    dialog.aktiv = true;
    run_source_new(
        context_, dialog, TInternDataSource::dsTIMER,
        [&] { return insert_db_timer(context_.dm(), timer_data(dialog)); },
        [&](TTreeDataClass& node, int id) {
            node.Ftimerid = id;
            timer_to_node(dialog, node);
        });
}

void TTelnetTimerEditor::timer_edit() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    Tfrm_timer dialog(context_.dialog_parent());
    dialog.timerid = node->Ftimerid;
    dialog.identifier = node->Fidentifier.left(TIdentifierFilter::kMaxLength);
    dialog.aktiv = node->Fis_aktiv;
    dialog.bezeichnung = node->Fbezeichnung;
    dialog.timerinterval = node->Ftimerinterval;
    run_source_edit(
        context_, dialog, *node, [&] { return update_db_timer(context_.dm(), timer_data(dialog)); },
        [&](TTreeDataClass& changed) { timer_to_node(dialog, changed); });
}
