/*
 * Connects the dsWEBSOCKET entries of the overview tree to the WebSocket dialog and the database
 * routines. New presets aktiv and inserts through run_record_new. Edit and delete work on the
 * tree's selected node and do nothing without one. Delete asks with only an opening and removes
 * just the source row.
 */
#include "admin/ui/editors/websocket/websocket_editor.h"

#include "admin/db/unit_db_websocket.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/base/overview_tree.h"
#include "admin/ui/base/source_editing.h"
#include "admin/ui/editors/websocket/frm_websocket.h"

void TWebSocketEditor::register_kinds(TKindCommands& commands) {
    TKindCommands::TCommands& entry = commands.entry(TInternDataSource::dsWEBSOCKET);
    entry.new_item = [this] { websocket_new(); };
    entry.edit_item = [this] { websocket_edit(); };
    entry.delete_item = [this] { websocket_delete(); };
}

void TWebSocketEditor::websocket_new() {
    Tfrm_websocket dialog(context_.dialog_parent());
    // New sources start active.
    dialog.data.aktiv = true;
    run_record_new<TWebsocketData>(
        context_, dialog, TInternDataSource::dsWEBSOCKET,
        [&](const TWebsocketData& data) { return insert_db_websocket(context_.dm(), data); });
}

void TWebSocketEditor::websocket_edit() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    Tfrm_websocket dialog(context_.dialog_parent());
    run_record_edit<TWebsocketData>(context_, dialog, *node, [&](const TWebsocketData& data) {
        return update_db_websocket(context_.dm(), data);
    });
}

void TWebSocketEditor::websocket_delete() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    // No links are counted: the question never mentions them, and the source's output links stay.
    const TDeleteQuestion question{QStringLiteral("Wollen Sie diese WebSocket ["), {}, {}, {}};
    // The id is taken before run_source_delete, whose delete lambda captures the surrounding
    // locals by reference.
    const int id = node->record<TWebsocketData>().id;
    // The node's Fbezeichnung is the name passed for the question; the count lambda always returns
    // 0, so only the none opening applies.
    run_source_delete(
        context_, *node, question, node->Fbezeichnung, [] { return 0; },
        [&] { return delete_db_websocket(context_.dm(), id); });
}
