/*
 * Runs the group-link commands of the overview tree, reading everything kind-specific from the
 * kind table: which commands exist, the insert, update and delete routines, the delay and filter
 * switches, and the failure box. link_new and link_edit open the api-key query, build a
 * Tfrm_zuordnung and set its switches from the settings and the kind. They then let run_record_new
 * or run_record_edit store through the kind's routine, and a TDatabaseError raised inside ends the
 * command in an error box. link_delete uses no dialog: it deletes by the node's row id and removes
 * the node only on success.
 */
#include "admin/ui/links/link_editor.h"

#include "admin/db/dm1.h"
#include "admin/db/source_kinds.h"
#include "admin/db/table_access.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/base/message_box.h"
#include "admin/ui/base/overview_tree.h"
#include "admin/ui/base/shared_boxes.h"
#include "admin/ui/base/source_editing.h"
#include "admin/ui/links/frm_zuordnung.h"
#include "admin/ui/settings/admin_settings.h"
#include "common/schema/database_error.h"

namespace {

// EditError, and any value the switch does not list, leaves the switch and ends in the edit-error
// box.
void show_update_failure(TLinkUpdateFailure failure, QWidget* parent) {
    switch (failure) {
    case TLinkUpdateFailure::DuplicateChoice:
        show_duplicate_choice_error(parent);
        return;
    case TLinkUpdateFailure::NothingSaved:
        show_nothing_saved_info(parent);
        return;
    case TLinkUpdateFailure::EditError:
        break;
    }
    show_edit_error(parent);
}

} // namespace

TLinkEditor::TLinkEditor(TAdminContext& context) : context_(context) {}

// A kind with neither a source table nor a delete routine gets no entry, so commands.entry is
// never called for it. For example, a kind with only delete_link gets just the delete command.
void TLinkEditor::register_kinds(TKindCommands& commands) {
    for (const TSourceKind& kind : source_kinds()) {
        if (!kind.source_table && !kind.delete_link)
            continue;
        TKindCommands::TCommands& entry = commands.entry(kind.kind);
        if (kind.source_table)
            entry.new_link = [this] { link_new(); };
        if (kind.update_link) {
            entry.edit_link = [this] { link_edit(); };
            // A double-click edit is registered only where update_link exists, since it calls the
            // same link_edit.
            if (kind.link_double_click)
                entry.link_double_click = [this] { link_edit(); };
        }
        if (kind.delete_link)
            entry.delete_link = [this] { link_delete(); };
    }
}

void TLinkEditor::set_switches(Tfrm_zuordnung& dialog, const TSourceKind& kind) {
    dialog.source = kind.kind;
    // The delay switch depends on the settings alone; the filter switch needs both the kind's flag
    // and the setting.
    dialog.show_delay = context_.settings().delay.aktiv;
    dialog.show_filter = kind.filter && context_.settings().filter.aktiv;
    dialog.show_textverarbeitung = kind.text_processing && has_textverarbeitung();
}

// The query is opened on every call, and only whether it has rows is used.
bool TLinkEditor::has_textverarbeitung() {
    TDMQuery& configs = context_.dm().qry_textverarbeitung;
    configs.open();
    return configs.rowCount() > 0;
}

void TLinkEditor::link_new() {
    TTreeDataClass* source = context_.overview_tree().selected_node();
    if (!source)
        return;
    const TSourceKind& kind = source_kind(source->Fsource);
    TDM1& dm = context_.dm();
    try {
        // This open happens inside the try, so a TDatabaseError from it ends in the error box
        // below before any dialog is shown.
        dm.qry_api_keys.open();
        Tfrm_zuordnung dialog(dm, context_.dialog_parent());
        set_switches(dialog, kind);
        dialog.data.nachricht = QString::fromUtf8(kind.link_message);
        dialog.data.aktiv = true;
        // Timer and WebSocket rows have no group links: their dialog stores nothing.
        if (!kind.insert_link) {
            dialog.exec();
            return;
        }
        // Only reached when insert_link is set, and kind.source_id is called without a null check
        // here, so each kind with insert_link needs a source_id.
        dialog.data.parent_id = kind.source_id(*source);
        // new_link_kennung is optional; without it the dialog's kennung stays as the dialog's data
        // had it.
        if (kind.new_link_kennung)
            dialog.data.kennung = kind.new_link_kennung(*source);
        run_record_new<TZuordnungData>(context_, dialog, kind.kind,
                                       [&](TZuordnungData& data) {
                                           // Such a link keeps DELAY 0 until an edit writes it.
                                           if (!kind.new_link_delay)
                                               data.delay = 0;
                                           // The record is replaced by stored_group_link's result
                                           // after the delay choice, and the insert uses the
                                           // parent_id set before the dialog.
                                           data = stored_group_link(data);
                                           return kind.insert_link(dm, data, data.parent_id);
                                       },
                                       {.failure_box = show_duplicate_choice_error, .text = group_link_text});
    } catch (const TDatabaseError& error) {
        show_message_box(context_.dialog_parent(), TBoxKind::Error, error.message());
    }
}

void TLinkEditor::link_edit() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    const TSourceKind& kind = source_kind(node->Fsource);
    if (!kind.update_link)
        return;
    TDM1& dm = context_.dm();
    try {
        dm.qry_api_keys.open();
        Tfrm_zuordnung dialog(dm, context_.dialog_parent());
        set_switches(dialog, kind);
        // This copy is taken before the dialog runs, so the lambda can restore its delay after the
        // dialog has changed the edited record.
        const TZuordnungData before = node_record<TZuordnungData>(*node);
        run_record_edit<TZuordnungData>(
            context_, dialog, *node,
            [&](TZuordnungData& data) {
                // A kind whose update does not write DELAY keeps the stored one.
                if (!kind.delay)
                    data.delay = before.delay;
                data = stored_group_link(data);
                return kind.update_link(dm, data, data.id);
            },
            {.failure_box = [&](QWidget* parent) { show_update_failure(kind.link_update_failure, parent); },
             .text = group_link_text});
    } catch (const TDatabaseError& error) {
        show_message_box(context_.dialog_parent(), TBoxKind::Error, error.message());
    }
}

void TLinkEditor::link_delete() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    const TSourceKind& kind = source_kind(node->Fsource);
    if (!kind.delete_link)
        return;
    // link_row_id gives the link node's row key. The node is removed only after the routine
    // reports success.
    if (!kind.delete_link(context_.dm(), link_row_id(*node))) {
        show_nothing_saved_info(context_.dialog_parent());
        return;
    }
    // remove_node runs last; node is not touched after it.
    context_.overview_tree().remove_node(node);
}
