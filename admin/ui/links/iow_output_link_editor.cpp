#include "admin/ui/links/iow_output_link_editor.h"

#include "admin/db/source_kinds.h"
#include "admin/db/unit_db_iow.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/base/overview_tree.h"
#include "admin/ui/base/shared_boxes.h"

#include <memory>

namespace {

void output_link_fields(TTreeDataClass& node, const TIowData& data) {
    node.Fbezeichnung = TIowOutputLinkEditor::output_link_text(data.serialnumber, data.port, data.dauer);
    node.Fiow_port = data.port;
    node.Fiow_holdtime = data.dauer;
    node.Fiow_serialnumber = data.serialnumber;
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

QString TIowOutputLinkEditor::output_link_text(const QString& serialnumber, const QString& port,
                                               int holdtime) {
    return serialnumber.isEmpty() ? QStringLiteral("IOW [%1][%2]").arg(port).arg(holdtime)
                                  : QStringLiteral("IOW [%1][%2][%3]").arg(serialnumber, port).arg(holdtime);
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
    auto node = std::make_unique<TTreeDataClass>();
    // The source row's ID as its group links carry it, then the link's own ID as the loader gives it.
    kind.set_source_id(*node, kind.source_id(*source));
    node->Fqualifyid = id;
    node->Fapiid = id;
    output_link_fields(*node, data);
    node->Fis_aktiv = true;
    node->Fsource = TInternDataSource::dsIOW_OUTPUT;
    node->Fis_kuerzel = true;
    tree.add_child(source, std::move(node));
}

void TIowOutputLinkEditor::iow_output_link_edit() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    TIowData data{.serialnumber = node->Fiow_serialnumber,
                  .port = node->Fiow_port,
                  .dauer = node->Fiow_holdtime,
                  .ondelay = node->Fiow_on_delay,
                  .invertiert = node->Fiow_inverted,
                  .aktiv = node->Fis_aktiv};
    if (!dialog_(context_, data))
        return;
    if (!update_db_iow_out_api(context_.dm(), data, node->Fapiid)) {
        show_edit_error(context_.dialog_parent());
        return;
    }
    output_link_fields(*node, data);
    node->Fiow_inverted = data.invertiert;
    context_.overview_tree().node_changed(node);
}
