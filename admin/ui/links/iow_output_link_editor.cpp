/*
 * Hooks the IO-Warrior output-link commands into the kind command table and runs them on the
 * overview tree's selected node. register_kinds puts a new-link action on each kind whose table
 * row has output_link_new, and the edit action (menu and double-click) on dsIOW_OUTPUT. Each
 * action asks the injected factory for a fresh dialog. It then hands that dialog and a store
 * lambda to run_record_new or run_record_edit, and the lambda writes through insert_db_iow_out_api
 * or update_db_iow_out_api.
 */
#include "admin/ui/links/iow_output_link_editor.h"

#include "admin/db/source_kinds.h"
#include "admin/db/unit_db_iow.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/base/overview_tree.h"
#include "admin/ui/base/shared_boxes.h"
#include "admin/ui/base/source_editing.h"

#include <memory>

TIowOutputLinkEditor::TIowOutputLinkEditor(TAdminContext& context, TIowLinkDialog dialog)
    : context_(context), dialog_(std::move(dialog)) {}

// The lambdas capture this, so the editor must outlive the command table they are stored in.
void TIowOutputLinkEditor::register_kinds(TKindCommands& commands) {
    for (const TSourceKind& kind : source_kinds())
        if (kind.output_link_new)
            commands.entry(kind.kind).new_iow_link = [this] { iow_output_link_new(); };
    // The edit actions go on dsIOW_OUTPUT, the kind of the link nodes themselves, not on the
    // source kinds that offer the new command.
    TKindCommands::TCommands& links = commands.entry(TInternDataSource::dsIOW_OUTPUT);
    links.edit_link = [this] { iow_output_link_edit(); };
    links.link_double_click = [this] { iow_output_link_edit(); };
}

void TIowOutputLinkEditor::iow_output_link_new() {
    TOverviewTree& tree = context_.overview_tree();
    const TTreeDataClass* source = tree.selected_node();
    if (!source)
        return;
    const TSourceKind& kind = source_kind(source->Fsource);
    const QString word = QString::fromUtf8(kind.output_link_word);
    // kind.source_id may be null; the id then stays 0 and the branch below stores nothing.
    const int source_id = kind.source_id ? kind.source_id(*source) : 0;
    // Each command builds a new dialog, which the unique_ptr destroys when the method returns.
    const std::unique_ptr<TRecordDialog<TIowData>> dialog = dialog_(context_);
    dialog->data = TIowData{.port = QStringLiteral("0.0"), .dauer = 10, .ondelay = 0, .aktiv = true};
    // A kind without an output-link word (SDS rows) shows the dialog and stores nothing.
    if (word.isEmpty() || !kind.source_id) {
        dialog->exec();
        return;
    }
    // The node is created under dsIOW_OUTPUT whatever the source's kind. word and source_id are
    // captured by reference, which holds because the lambda runs within this call.
    run_record_new<TIowData>(context_, *dialog, TInternDataSource::dsIOW_OUTPUT,
                             [&](TIowData& data) {
                                 // Stored active and not inverted, whatever the dialog's switches said.
                                 data.invertiert = false;
                                 data.aktiv = true;
                                 return insert_db_iow_out_api(context_.dm(), data, word, source_id);
                             },
                             {.failure_box = show_not_saved_error, .text = iow_output_link_text});
}

void TIowOutputLinkEditor::iow_output_link_edit() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    const std::unique_ptr<TRecordDialog<TIowData>> dialog = dialog_(context_);
    // The link as the node holds it, with the tree's active flag.
    const bool aktiv = node_record<TIowData>(*node).aktiv;
    run_record_edit<TIowData>(context_, *dialog, *node,
                              [&](TIowData& data) {
                                  // The dialog's switch is not written: links are switched by the tree's
                                  // activation toggle.
                                  data.aktiv = aktiv;
                                  // data.id comes from the record the dialog edits, so the update
                                  // targets the node's own row.
                                  return update_db_iow_out_api(context_.dm(), data, data.id);
                              },
                              {.failure_box = show_edit_error, .text = iow_output_link_text});
}
