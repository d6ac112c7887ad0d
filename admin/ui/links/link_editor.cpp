#include "admin/ui/links/link_editor.h"

#include "admin/db/dm1.h"
#include "admin/db/source_kinds.h"
#include "admin/db/table_access.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/base/message_box.h"
#include "admin/ui/base/overview_tree.h"
#include "admin/ui/base/shared_boxes.h"
#include "admin/ui/links/frm_zuordnung.h"
#include "admin/ui/settings/admin_settings.h"
#include "common/schema/database_error.h"

#include <memory>

namespace {

// What a link node shows and keeps of the record after a write.
void link_to_node(const TSourceKind& kind, const TZuordnungData& data, TTreeDataClass& node) {
    node.Fbezeichnung =
        get_kdnr_from_apikey(data.apikey) + QStringLiteral(" [") + data.gruppenkuerzel + QLatin1Char(']');
    node.Fapikey = tree_short_string(data.apikey);
    node.Fgruppenkuerzel = tree_short_string(data.gruppenkuerzel);
    node.Fnachricht = data.nachricht;
    if (kind.filter)
        node.Ffilter = data.filter;
    if (kind.text_processing)
        node.Ftv_id = data.textverarbeitungid;
}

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

void TLinkEditor::register_kinds(TKindCommands& commands) {
    for (const TSourceKind& kind : source_kinds()) {
        if (!kind.source_table && !kind.delete_link)
            continue;
        TKindCommands::TCommands& entry = commands.entry(kind.kind);
        if (kind.source_table)
            entry.new_link = [this] { link_new(); };
        if (kind.update_link) {
            entry.edit_link = [this] { link_edit(); };
            if (kind.link_double_click)
                entry.link_double_click = [this] { link_edit(); };
        }
        if (kind.delete_link)
            entry.delete_link = [this] { link_delete(); };
    }
}

bool TLinkEditor::show_link_dialog(TZuordnungData& data) {
    TDM1& dm = context_.dm();
    dm.qry_api_keys.open();
    Tfrm_zuordnung dialog(dm, context_.dialog_parent());
    dialog.data = data;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    data = dialog.data;
    return true;
}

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
        TZuordnungData data;
        data.aktiv = true;
        data.source = source->Fsource;
        data.show_delay = context_.settings().delay.aktiv;
        data.show_filter = kind.filter && context_.settings().filter.aktiv;
        data.nachricht = QString::fromUtf8(kind.link_message);
        data.show_textverarbeitung = kind.text_processing && has_textverarbeitung();

        if (!show_link_dialog(data))
            return;
        source = context_.overview_tree().selected_node();
        if (!source || !kind.insert_link)
            return;
        if (kind.new_link_kennung)
            data.kennung = kind.new_link_kennung(*source);
        const int parent_id = kind.source_id(*source);
        const int id = kind.insert_link(dm, data, parent_id);
        if (id < 1) {
            show_duplicate_choice_error(context_.dialog_parent());
            return;
        }
        auto link = std::make_unique<TTreeDataClass>();
        link->Fsource = source->Fsource;
        link->Fapiid = id;
        link->Fis_aktiv = true;
        link->Fis_kuerzel = true;
        kind.set_source_id(*link, parent_id);
        if (kind.new_link_delay)
            link->Fdelay = data.delay;
        link_to_node(kind, data, *link);
        context_.overview_tree().add_child(source, std::move(link));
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
        const int id = node->Fapiid;
        TZuordnungData data;
        data.source = node->Fsource;
        data.show_delay = context_.settings().delay.aktiv;
        data.nachricht = node->Fnachricht;
        data.apikey = kind.link_table->apikey(dm, id);
        data.gruppenkuerzel = kind.link_table->gruppenkuerzel(dm, id);
        data.delay = node->Fdelay;
        if (kind.filter) {
            data.filter = node->Ffilter;
            data.show_filter = context_.settings().filter.aktiv;
        }
        if (kind.text_processing) {
            data.textverarbeitungid = node->Ftv_id;
            data.show_textverarbeitung = has_textverarbeitung();
        }
        // The vehicle columns are written back as they are stored.
        if (kind.link_kennung) {
            data.kennung = kind.link_kennung(dm, id);
            data.opta = kind.link_opta(dm, id);
            data.issi = kind.link_issi(dm, id);
        }

        if (!show_link_dialog(data))
            return;
        node = context_.overview_tree().selected_node();
        if (!node)
            return;
        if (!kind.update_link(dm, data, id)) {
            show_update_failure(kind.link_update_failure, context_.dialog_parent());
            return;
        }
        if (kind.delay)
            node->Fdelay = data.delay;
        link_to_node(kind, data, *node);
        context_.overview_tree().node_changed(node);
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
    if (!kind.delete_link(context_.dm(), node->Fapiid)) {
        show_nothing_saved_info(context_.dialog_parent());
        return;
    }
    context_.overview_tree().remove_node(node);
}
