#include "admin/ui/links/iow_output_link_editor.h"

#include "admin/db/source_kinds.h"
#include "admin/db/unit_db_iow.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/base/overview_tree.h"
#include "admin/ui/base/shared_boxes.h"

#include <memory>

namespace {

// The link's row into its node, with the text built from it.
void store_output_link(TTreeDataClass& node, const TIowData& data) {
    node.Fbezeichnung = iow_output_link_text(data);
    store_record(node, data);
}

} // namespace

TIowOutputLinkEditor::TIowOutputLinkEditor(TAdminContext& context, TIowLinkDialog dialog)
    : context_(context), dialog_(std::move(dialog)) {}

void TIowOutputLinkEditor::register_kinds(TKindCommands& commands) {
    for (const TSourceKind& kind : source_kinds())
        if (kind.output_link_new)
            commands.entry(kind.kind).new_iow_link = [this] { iow_output_link_new(); };
    TKindCommands::TCommands& links = commands.entry(TInternDataSource::dsIOW_OUTPUT);
    links.edit_link = [this] { iow_output_link_edit(); };
    links.link_double_click = [this] { iow_output_link_edit(); };
}

void TIowOutputLinkEditor::iow_output_link_new() {
    TOverviewTree& tree = context_.overview_tree();
    if (!tree.selected_node())
        return;
    TIowData data{.port = QStringLiteral("0.0"), .dauer = 10, .ondelay = 0, .aktiv = true};
    if (!dialog_(context_, data))
        return;
    TTreeDataClass* source = tree.selected_node();
    if (!source)
        return;
    const TSourceKind& kind = source_kind(source->Fsource);
    const QString word = QString::fromUtf8(kind.output_link_word);
    if (word.isEmpty() || !kind.source_id)
        return;
    const int id = insert_db_iow_out_api(context_.dm(), data, word, kind.source_id(*source));
    if (id < 1) {
        show_not_saved_error(context_.dialog_parent());
        return;
    }
    // The link as stored: active and not inverted, whatever the dialog's switches said.
    data.id = id;
    data.invertiert = false;
    data.aktiv = true;
    auto node = std::make_unique<TTreeDataClass>();
    node->Fapiid = id;
    store_output_link(*node, data);
    node->Fsource = TInternDataSource::dsIOW_OUTPUT;
    node->Fis_kuerzel = true;
    tree.add_child(source, std::move(node));
}

void TIowOutputLinkEditor::iow_output_link_edit() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    TIowData data = node_record<TIowData>(*node);
    if (!dialog_(context_, data))
        return;
    if (!update_db_iow_out_api(context_.dm(), data, node->Fapiid)) {
        show_edit_error(context_.dialog_parent());
        return;
    }
    // The dialog's switch is not written: links are switched by the tree's activation toggle.
    data.aktiv = node->Fis_aktiv;
    store_output_link(*node, data);
    context_.overview_tree().node_changed(node);
}
