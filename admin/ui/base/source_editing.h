#pragma once
// The steps every source editor of the overview tree follows, written once; an editor supplies its
// dialog (preset with the row's values), its routine and the node fields of its kind.
//
// New, on a folder node: run the dialog modally; "übernehmen" inserts the row while the dialog is
// open; an ID below 1 shows show_not_saved_error over the dialog, which stays open with what was
// typed; otherwise the dialog closes and a node of the kind with the new row's values is added
// under the selected folder.
// Edit, on a source node: the same with the update; a failed update shows show_edit_error over the
// open dialog and leaves the node as it was; otherwise the node takes the new values.
// Delete, on a source node: count the row's links, ask the question built from the count, and on
// Yes delete the links, the row and the node with its subtree.
//
// The link editors follow the same steps with their link records: a refused link (a duplicate) shows
// the link kind's box over the open dialog, which keeps what was typed, and changes nothing.

#include "admin/db/tree_data.h"
#include "admin/ui/base/record_dialog.h"

#include <QString>

#include <functional>

class QWidget;
class TAdminContext;

// The pieces of a delete question (texts exactly as the user reads them):
//   no link:  none_opening + key + "] löschen?"
//   one link: one_opening + key + "] vorhanden!" LF CR "Diese Verknüpfung wird gelöscht!" LF CR closing
//   n links:  "Es sind " + n + many_opening + key + "] vorhanden!" LF CR
//             "Alle Verknüpfungen werden gelöscht!" LF CR closing
struct TDeleteQuestion {
    QString none_opening; // "Wollen Sie diese ZVEI ["
    QString one_opening;  // "Es ist eine Vernüpfung mit dieser ZVEI ["
    QString many_opening; // " Vernüpfungen mit dieser ZVEI ["
    QString closing;      // "Wollen Sie diese ZVEI wirklich löschen?"
};

QString delete_question_text(const TDeleteQuestion& question, const QString& key, int links);

// Without an open database: show_no_database_error, no dialog. Else runs dialog modally;
// "übernehmen" calls insert (the new row's ID, 0 on failure). Below 1: the not-saved box (or the
// kind's own failure box when one is given), the dialog stays open. Cancelled: no node. Otherwise a
// new node (Fisfolder true, Fsource kind) is given to fill_node with the ID and added under the
// selected node. Returns the node added, or nullptr.
TTreeDataClass* run_source_new(TAdminContext& context, TRecordDialogBase& dialog, TInternDataSource kind,
                               const std::function<int()>& insert,
                               const std::function<void(TTreeDataClass& node, int id)>& fill_node,
                               const std::function<void(QWidget* parent)>& failure_box = {});

// Runs dialog modally; "übernehmen" calls update (true when the row was written). Failure: the edit
// error box (or the kind's own failure box when one is given), the dialog stays open, node unchanged.
// Success: write_back copies the dialog's values into the node and the tree shows it anew. True when
// the row was written.
bool run_source_edit(TAdminContext& context, TRecordDialogBase& dialog, TTreeDataClass& node,
                     const std::function<bool()>& update,
                     const std::function<void(TTreeDataClass& node)>& write_back,
                     const std::function<void(QWidget* parent)>& failure_box = {});

// Counts the links (count gives 0 also on failure), asks the question (a warning with Yes and No),
// and on Yes runs delete_rows (links first, then the row; true when both were deleted) and removes
// node from the tree. A delete the database refused shows show_nothing_saved_info and keeps the
// node, so the tree never hides a row that is still there. True when the row was deleted.
bool run_source_delete(TAdminContext& context, TTreeDataClass& node, const TDeleteQuestion& question,
                       const QString& key, const std::function<int()>& count,
                       const std::function<bool()>& delete_rows);

// The same for a dialog that edits a family record: the editing helper moves the record.
// New: the caller presets dialog.data; on OK insert(dialog.data) gives the new ID; the new node holds
// the record with that ID.
template <class R>
TTreeDataClass* run_record_new(TAdminContext& context, TRecordDialog<R>& dialog, TInternDataSource kind,
                               const std::function<int(const R&)>& insert,
                               const std::function<void(QWidget* parent)>& failure_box = {}) {
    return run_source_new(
        context, dialog, kind, [&] { return insert(dialog.data); },
        [&](TTreeDataClass& node, int id) {
            dialog.data.id = id;
            store_record(node, dialog.data);
        },
        failure_box);
}
// Edit: the dialog edits a copy of the node's record; on OK update(dialog.data); the node takes the
// record only when the row was written.
template <class R>
bool run_record_edit(TAdminContext& context, TRecordDialog<R>& dialog, TTreeDataClass& node,
                     const std::function<bool(const R&)>& update) {
    dialog.data = node_record<R>(node);
    return run_source_edit(
        context, dialog, node, [&] { return update(dialog.data); },
        [&](TTreeDataClass& edited) { store_record(edited, dialog.data); });
}

// What a link editor adds to the record helpers: the box of a refused row and the node's text,
// made from the record as stored. Its rows are stored while the dialog is open, as the sources' are.
template <class R> struct TLinkSteps {
    std::function<void(QWidget* parent)> failure_box;
    std::function<QString(const R&)> text;
};

// Stores a link record in its node: the record, the node's active flag and its text.
template <class R> void store_link_record(TTreeDataClass& node, const R& data, const TLinkSteps<R>& steps) {
    store_record(node, data);
    node.Fbezeichnung = steps.text(data);
}

// New link: the caller presets dialog.data (the source row's ID included); on OK insert(dialog.data)
// gives the new ID and may complete the record with what the row got; the new link node (of kind
// `kind`, below the selected node) holds the record with that ID.
template <class R>
TTreeDataClass* run_record_new(TAdminContext& context, TRecordDialog<R>& dialog, TInternDataSource kind,
                               const std::function<int(R&)>& insert, const TLinkSteps<R>& steps) {
    return run_source_new(
        context, dialog, kind, [&] { return insert(dialog.data); },
        [&](TTreeDataClass& node, int id) {
            node.Fisfolder = false;
            node.Fis_kuerzel = true;
            dialog.data.id = id;
            store_link_record(node, dialog.data, steps);
        },
        steps.failure_box);
}
// Link edit: the dialog edits a copy of the node's record; on OK update(dialog.data), which may
// complete the record with what the row got; the node takes the record only when the row was
// written.
template <class R>
bool run_record_edit(TAdminContext& context, TRecordDialog<R>& dialog, TTreeDataClass& node,
                     const std::function<bool(R&)>& update, const TLinkSteps<R>& steps) {
    dialog.data = node_record<R>(node);
    return run_source_edit(
        context, dialog, node, [&] { return update(dialog.data); },
        [&](TTreeDataClass& edited) { store_link_record(edited, dialog.data, steps); }, steps.failure_box);
}
