/*
 * Connects the overview tree's telnet and timer entries to their dialogs and database calls.
 * register_kinds gives telnet new, edit, delete and double-click, but gives timer only new and
 * edit. Each handler builds a Tfrm_telnet or Tfrm_timer and passes it with an insert or update
 * lambda to run_record_new or run_record_edit. Telnet delete asks with its own texts, counts the
 * api links, and removes them before the row.
 */
#include "admin/ui/editors/telnet_timer/telnet_timer_editor.h"

#include "admin/db/unit_db_telnet.h"
#include "admin/db/unit_db_timer.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/base/overview_tree.h"
#include "admin/ui/base/source_editing.h"
#include "admin/ui/editors/telnet_timer/frm_telnet.h"
#include "admin/ui/editors/telnet_timer/frm_timer.h"

TTelnetTimerEditor::TTelnetTimerEditor(TAdminContext& context) : context_(context) {}

void TTelnetTimerEditor::register_kinds(TKindCommands& commands) {
    TKindCommands::TCommands& telnet = commands.entry(TInternDataSource::dsTELNET);
    telnet.new_item = [this] { telnet_new(); };
    telnet.edit_item = [this] { telnet_edit(); };
    telnet.delete_item = [this] { telnet_delete(); };
    telnet.double_click = [this] { telnet_edit(); };
    // No delete or double-click handler is set for timer rows here.
    TKindCommands::TCommands& timer = commands.entry(TInternDataSource::dsTIMER);
    timer.new_item = [this] { timer_new(); };
    timer.edit_item = [this] { timer_edit(); };
}

// The dialog opens without checking for a selected node, and a new row starts active.
void TTelnetTimerEditor::telnet_new() {
    Tfrm_telnet dialog(context_.dialog_parent());
    dialog.data.aktiv = true;
    run_record_new<TTelnetData>(context_, dialog, TInternDataSource::dsTELNET, [&](const TTelnetData& data) {
        return insert_db_telnet(context_.dm(), data);
    });
}

void TTelnetTimerEditor::telnet_edit() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    Tfrm_telnet dialog(context_.dialog_parent());
    // The telnet dialog has no edit mode, so every field can be changed.
    run_record_edit<TTelnetData>(context_, dialog, *node, [&](const TTelnetData& data) {
        return update_db_telnet(context_.dm(), data);
    });
}

void TTelnetTimerEditor::telnet_delete() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    // The question texts are built once, on the first delete, and reused afterwards.
    static const TDeleteQuestion question{
        QStringLiteral("Wollen Sie diesen Bezeichner ["),
        QStringLiteral("Es ist eine Vernüpfung mit diesem Bezeichner ["),
        QStringLiteral(" Vernüpfungen mit diesem Bezeichner ["),
        QStringLiteral("Wollen Sie diesen Bezeichner wirklich löschen?"),
    };
    const TTelnetData& telnet = node->record<TTelnetData>();
    const int id = telnet.id;
    run_source_delete(
        context_, *node, question, telnet.identifier,
        [&] { return count_db_telnet_api_with_telnetid(context_.dm(), id); },
        [&] {
            // The telnet row is deleted only after deleting its api links has succeeded.
            return delete_db_telnet_api_with_telnetid(context_.dm(), id) &&
                   delete_db_telnet(context_.dm(), id);
        });
}

void TTelnetTimerEditor::timer_new() {
    Tfrm_timer dialog(context_.dialog_parent());
    dialog.data.aktiv = true;
    run_record_new<TTimerData>(context_, dialog, TInternDataSource::dsTIMER,
                               [&](const TTimerData& data) { return insert_db_timer(context_.dm(), data); });
}

// The time-out list selects the stored interval, or "1 Minute" if the list does not offer it.
void TTelnetTimerEditor::timer_edit() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    Tfrm_timer dialog(context_.dialog_parent());
    run_record_edit<TTimerData>(context_, dialog, *node,
                                [&](const TTimerData& data) { return update_db_timer(context_.dm(), data); });
}
