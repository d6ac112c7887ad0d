#include "admin/ui/links/actionlist_link_editor.h"

#include "admin/db/db_routine.h"
#include "admin/db/source_kinds.h"
#include "admin/db/tree_data.h"
#include "admin/db/unit_db_action.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/base/message_box.h"
#include "admin/ui/base/overview_tree.h"
#include "admin/ui/base/shared_boxes.h"
#include "admin/ui/links/frm_actionlist_zuordnung.h"

#include <exception>
#include <memory>

namespace {

QString link_text(const QString& bezeichnung) {
    return QStringLiteral("Aktionsliste [%1]").arg(bezeichnung);
}

} // namespace

TActionListLinkEditor::TActionListLinkEditor(TAdminContext& context) : context_(context) {}

void TActionListLinkEditor::register_kinds(TKindCommands& commands) {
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
    if (!kind.actionlist_link_new || !kind.source_id)
        return;
    const std::unique_ptr<Tfrm_actionlist_zuordnung> dialog = new_dialog(context_);
    if (!dialog)
        return;
    const int input_id = kind.source_id(*input);
    dialog->data = TActionlistLinkData{
        .alarmfrom = QString::fromLatin1(kind.actionlist_link_word), .alarmfromid = input_id, .aktiv = true};
    if (dialog->exec() != QDialog::Accepted)
        return;
    const int apiid = insert_db_actionlist_api(context_.dm(), dialog->data);
    // A link that was not stored would have no ID to edit, switch or delete it by.
    if (apiid < 1) {
        show_not_saved_error(context_.dialog_parent());
        return;
    }
    auto link = std::make_unique<TTreeDataClass>();
    link->Fbezeichnung = link_text(dialog->bezeichnung());
    link->Fis_aktiv = dialog->data.aktiv;
    kind.set_source_id(*link, input_id);
    link->Fsource = TInternDataSource::dsACTIONLIST;
    link->Fapiid = apiid;
    link->Factionlistid = dialog->data.actionlistid;
    link->Fis_kuerzel = true;
    tree.add_child(input, std::move(link));
    tree.node_changed(input);
}

void TActionListLinkEditor::edit_actionlist_link() {
    TOverviewTree& tree = context_.overview_tree();
    TTreeDataClass* link = tree.selected_node();
    if (!link)
        return;
    const std::unique_ptr<Tfrm_actionlist_zuordnung> dialog = new_dialog(context_);
    if (!dialog)
        return;
    dialog->data = TActionlistLinkData{.actionlistid = link->Factionlistid, .aktiv = link->Fis_aktiv};
    if (dialog->exec() != QDialog::Accepted)
        return;
    if (!update_db_actionlist_api(context_.dm(), dialog->data, link->Fapiid)) {
        show_edit_error(context_.dialog_parent());
        return;
    }
    link->Fis_aktiv = dialog->data.aktiv;
    link->Fbezeichnung = link_text(dialog->bezeichnung());
    link->Factionlistid = dialog->data.actionlistid;
    tree.node_changed(link);
}
