#include "admin/ui/editors/websocket/websocket_editor.h"

#include "admin/db/unit_db_websocket.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/base/overview_tree.h"
#include "admin/ui/base/source_editing.h"
#include "admin/ui/editors/websocket/frm_websocket.h"

namespace {

void copy_dialog_to_node(const Tfrm_websocket& dialog, TTreeDataClass& node) {
    node.Fidentifier = dialog.identifier;
    node.Fbezeichnung = dialog.bezeichnung;
    node.Fis_aktiv = dialog.aktiv;
}

} // namespace

void TWebSocketEditor::register_kinds(TKindCommands& commands) {
    TKindCommands::TCommands& entry = commands.entry(TInternDataSource::dsWEBSOCKET);
    entry.new_item = [this] { websocket_new(); };
    entry.edit_item = [this] { websocket_edit(); };
    entry.delete_item = [this] { websocket_delete(); };
}

void TWebSocketEditor::websocket_new() {
    Tfrm_websocket dialog(context_.dialog_parent());
    dialog.identifier.clear();
    dialog.regex.clear();
    dialog.aktiv = true;
    run_source_new(
        context_, dialog, TInternDataSource::dsWEBSOCKET,
        [&] {
            return insert_db_websocket(context_.dm(), dialog.identifier, dialog.bezeichnung, dialog.aktiv);
        },
        [&](TTreeDataClass& node, int id) {
            node.Fwebsocketid = id;
            copy_dialog_to_node(dialog, node);
        });
}

void TWebSocketEditor::websocket_edit() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    Tfrm_websocket dialog(context_.dialog_parent());
    dialog.websocketid = node->Fwebsocketid;
    dialog.identifier = node->Fidentifier.left(Tfrm_websocket::kIdentifierLength);
    dialog.aktiv = node->Fis_aktiv;
    dialog.bezeichnung = node->Fbezeichnung;
    run_source_edit(
        context_, dialog, *node,
        [&] {
            return update_db_websocket(context_.dm(), dialog.websocketid, dialog.identifier,
                                       dialog.bezeichnung, dialog.aktiv);
        },
        [&](TTreeDataClass& edited) { copy_dialog_to_node(dialog, edited); });
}

void TWebSocketEditor::websocket_delete() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    // No links are counted: the question never mentions them, and the source's output links stay.
    const TDeleteQuestion question{QStringLiteral("Wollen Sie diese WebSocket ["), {}, {}, {}};
    const int id = node->Fwebsocketid;
    run_source_delete(
        context_, *node, question, node->Fbezeichnung, [] { return 0; },
        [&] { return delete_db_websocket(context_.dm(), id); });
}
