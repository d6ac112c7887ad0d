#include "admin/ui/editors/httptrigger/httptrigger_editor.h"

#include "admin/db/unit_db_httptrigger.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/base/overview_tree.h"
#include "admin/ui/base/source_editing.h"
#include "admin/ui/editors/httptrigger/frm_httptrigger.h"

namespace {

void trigger_to_node(const THttpTriggerData& data, TTreeDataClass& node) {
    node.Fhttptrigger_port = data.port.left(2);
    node.Fis_aktiv = data.aktiv;
    node.Fbezeichnung = data.bezeichnung;
    node.Fcheckinterval = data.check_interval;
    node.Fcheckretrywait = data.check_retrywait;
}

} // namespace

THttpTriggerEditor::THttpTriggerEditor(TAdminContext& context) : context_(context) {}

void THttpTriggerEditor::register_kinds(TKindCommands& commands) {
    TKindCommands::TCommands& trigger = commands.entry(TInternDataSource::dsHTTPTRIGGER);
    trigger.new_item = [this] { httptrigger_new(); };
    trigger.edit_item = [this] { httptrigger_edit(); };
    trigger.delete_item = [this] { httptrigger_delete(); };
}

void THttpTriggerEditor::httptrigger_new() {
    Tfrm_httptrigger dialog(context_.dialog_parent());
    dialog.data.aktiv = true;
    run_source_new(
        context_, dialog, TInternDataSource::dsHTTPTRIGGER,
        [&] { return insert_db_httptrigger(context_.dm(), dialog.data); },
        [&](TTreeDataClass& node, int id) {
            node.Fhttptrigger_id = id;
            node.Fregex = dialog.data.regex;
            trigger_to_node(dialog.data, node);
        });
}

void THttpTriggerEditor::httptrigger_edit() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    Tfrm_httptrigger dialog(context_.dialog_parent());
    THttpTriggerData& data = dialog.data;
    data.httptriggerid = node->Fhttptrigger_id;
    data.port = node->Fhttptrigger_port.left(2);
    data.aktiv = node->Fis_aktiv;
    data.bezeichnung = node->Fbezeichnung;
    data.check_interval = node->Fcheckinterval;
    data.check_retrywait = node->Fcheckretrywait;
    run_source_edit(
        context_, dialog, *node, [&] { return update_db_httptrigger(context_.dm(), data); },
        [&](TTreeDataClass& changed) { trigger_to_node(data, changed); });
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
    const int id = node->Fhttptrigger_id;
    run_source_delete(
        context_, *node, question, node->Fhttptrigger_port,
        [&] { return count_db_httptrigger_api_with_httptriggerid(context_.dm(), id); },
        [&] {
            return delete_db_httptrigger_api_with_httptriggerid(context_.dm(), id) &&
                   delete_db_httptrigger(context_.dm(), id);
        });
}
