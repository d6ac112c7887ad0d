/*
 * Connects the overview tree's action-list link commands to the link dialog and the database.
 * register_kinds hands the new command to each source kind that offers it and the edit command to
 * action-list link nodes. Both commands read the tree's selected node and build a
 * Tfrm_actionlist_zuordnung through new_dialog. They then pass it, with the matching database
 * call, to the shared record runners, which show the dialog and store the result.
 */
#include "admin/ui/links/actionlist_link_editor.h"

#include "admin/db/db_routine.h"
#include "admin/db/source_kinds.h"
#include "admin/db/source_node_texts.h"
#include "admin/db/tree_data.h"
#include "admin/db/unit_db_action.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/base/message_box.h"
#include "admin/ui/base/overview_tree.h"
#include "admin/ui/base/shared_boxes.h"
#include "admin/ui/base/source_editing.h"
#include "admin/ui/links/frm_actionlist_zuordnung.h"

#include <exception>
#include <functional>
#include <memory>

namespace {

// A link's text: the name of the list chosen in the dialog.
std::function<QString(const TActionlistLinkData&)> list_text(const Tfrm_actionlist_zuordnung& dialog) {
    // The dialog is captured by reference, so the function may only be called while that dialog
    // exists, as it is inside the record runners below.
    return [&dialog](const TActionlistLinkData&) { return actionlist_link_text(dialog.bezeichnung()); };
}

} // namespace

TActionListLinkEditor::TActionListLinkEditor(TAdminContext& context) : context_(context) {}

void TActionListLinkEditor::register_kinds(TKindCommands& commands) {
    // Only kinds whose row sets actionlist_link_new get the new command; the edit command is bound
    // to dsACTIONLIST nodes alone.
    for (const TSourceKind& row : source_kinds()) {
        if (row.actionlist_link_new)
            commands.entry(row.kind).new_actionlist_link = [this] { new_actionlist_link(); };
    }
    commands.entry(TInternDataSource::dsACTIONLIST).edit_link = [this] { edit_actionlist_link(); };
}

namespace {

// The link dialog on the program's dialog parent; none (after the database's message) when the
// action lists cannot be read.
std::unique_ptr<Tfrm_actionlist_zuordnung> new_dialog(TAdminContext& context) {
    // The dialog's constructor reads the action lists, so a database failure surfaces here; it is
    // logged and shown, and callers treat the null result as a cancelled command.
    try {
        return std::make_unique<Tfrm_actionlist_zuordnung>(context.dm(), context.dialog_parent());
    } catch (const std::exception& e) {
        const QString message = QString::fromUtf8(e.what());
        log_db_error(message);
        show_message_box(context.dialog_parent(), TBoxKind::Error, message);
        return nullptr;
    }
}

} // namespace

void TActionListLinkEditor::new_actionlist_link() {
    TOverviewTree& tree = context_.overview_tree();
    TTreeDataClass* input = tree.selected_node();
    if (!input)
        return;
    const TSourceKind& kind = source_kind(input->Fsource);
    // Checked again because the command runs on whatever node is selected; without source_id there
    // is no ID to link from.
    if (!kind.actionlist_link_new || !kind.source_id)
        return;
    const std::unique_ptr<Tfrm_actionlist_zuordnung> dialog = new_dialog(context_);
    if (!dialog)
        return;
    dialog->data = TActionlistLinkData{.alarmfrom = QString::fromLatin1(kind.actionlist_link_word),
                                       .alarmfromid = kind.source_id(*input),
                                       .aktiv = true};
    // A link that was not stored would have no ID to edit, switch or delete it by.
    const TTreeDataClass* link = run_record_new<TActionlistLinkData>(
        context_, *dialog, TInternDataSource::dsACTIONLIST,
        [&](TActionlistLinkData& data) { return insert_db_actionlist_api(context_.dm(), data); },
        {.failure_box = show_not_saved_error, .text = list_text(*dialog)});
    // Only a stored link refreshes the input's node, so the new link shows below it.
    if (link)
        tree.node_changed(input);
}

void TActionListLinkEditor::edit_actionlist_link() {
    TTreeDataClass* link = context_.overview_tree().selected_node();
    if (!link)
        return;
    const std::unique_ptr<Tfrm_actionlist_zuordnung> dialog = new_dialog(context_);
    if (!dialog)
        return;
    // The update is keyed by the ID the link record already carries.
    run_record_edit<TActionlistLinkData>(
        context_, *dialog, *link,
        [&](TActionlistLinkData& data) { return update_db_actionlist_api(context_.dm(), data, data.id); },
        {.failure_box = show_edit_error, .text = list_text(*dialog)});
}
