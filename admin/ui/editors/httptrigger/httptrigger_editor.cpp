/*
 * Registers the new, edit and delete commands for the HTTP-trigger kind of the overview tree; no
 * double-click command is set for it. Each command opens a Tfrm_httptrigger over the context's
 * dialog parent and passes its database write to the shared run_record_new, run_record_edit or
 * run_source_delete helpers. The editor keeps only the admin context, and edit and delete read the
 * tree's selected node at the moment they run.
 */
#include "admin/ui/editors/httptrigger/httptrigger_editor.h"

#include "admin/db/unit_db_httptrigger.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/base/overview_tree.h"
#include "admin/ui/base/source_editing.h"
#include "admin/ui/editors/httptrigger/frm_httptrigger.h"

THttpTriggerEditor::THttpTriggerEditor(TAdminContext& context) : context_(context) {}

void THttpTriggerEditor::register_kinds(TKindCommands& commands) {
    TKindCommands::TCommands& trigger = commands.entry(TInternDataSource::dsHTTPTRIGGER);
    // The lambdas capture `this`, so the editor has to outlive the command table it fills.
    trigger.new_item = [this] { httptrigger_new(); };
    trigger.edit_item = [this] { httptrigger_edit(); };
    trigger.delete_item = [this] { httptrigger_delete(); };
}

void THttpTriggerEditor::httptrigger_new() {
    Tfrm_httptrigger dialog(context_.dialog_parent());
    // A new trigger starts switched on; its other fields keep the defaults of THttpTriggerData.
    dialog.data.aktiv = true;
    run_record_new<THttpTriggerData>(
        context_, dialog, TInternDataSource::dsHTTPTRIGGER,
        [&](const THttpTriggerData& data) { return insert_db_httptrigger(context_.dm(), data); });
}

void THttpTriggerEditor::httptrigger_edit() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    // With no node selected the command does nothing.
    if (!node)
        return;
    Tfrm_httptrigger dialog(context_.dialog_parent());
    run_record_edit<THttpTriggerData>(context_, dialog, *node, [&](const THttpTriggerData& data) {
        return update_db_httptrigger(context_.dm(), data);
    });
}

void THttpTriggerEditor::httptrigger_delete() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    // The question names the trigger by its port.
    static const TDeleteQuestion question{
        QStringLiteral("Wollen Sie diesen Eingang ["),
        QStringLiteral("Es ist eine Vernüpfung mit diesem Eingang ["),
        QStringLiteral(" Vernüpfungen mit diesem Eingang ["),
        QStringLiteral("Wollen Sie diesen Eingang wirklich löschen?"),
    };
    // The id is copied into a local so that the count and delete lambdas use that value and never
    // read through the record reference.
    const THttpTriggerData& trigger = node->record<THttpTriggerData>();
    const int id = trigger.id;
    run_source_delete(
        context_, *node, question, trigger.port,
        [&] { return count_db_httptrigger_api_with_httptriggerid(context_.dm(), id); },
        [&] {
            // The group links go first and the trigger row second; `&&` stops at the first
            // failure, so a failed link delete leaves the row in place.
            return delete_db_httptrigger_api_with_httptriggerid(context_.dm(), id) &&
                   delete_db_httptrigger(context_.dm(), id);
        });
}
