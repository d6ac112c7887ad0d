#include "admin/ui/links/vehicle_link_editor.h"

#include "admin/db/source_kinds.h"
#include "admin/db/table_access.h"
#include "admin/db/unit_db_fms.h"
#include "admin/db/unit_db_sds.h"
#include "admin/db/zuordnung_data.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/base/message_box.h"
#include "admin/ui/base/overview_tree.h"
#include "admin/ui/base/shared_boxes.h"
#include "admin/ui/links/frm_fms_zuordnung.h"
#include "common/schema/database_error.h"

#include <memory>

// What differs between the vehicle links of FMS rows and the status links of SDS rows.
struct TVehicleLinks {
    TInternDataSource kind;
    const TDbTable& rows;                      // the source rows (fms, sds)
    int (*row_typ)(const TTreeDataClass& row); // the row's type, from a row node's record
    int status_typ;                            // the type of the rows whose links name a vehicle
    int (*insert)(TDM1& dm, const TZuordnungData& data, int row_id);
    bool (*update)(TDM1& dm, const TZuordnungData& data, int id);
    QString (*apikey)(TDM1& dm, int id);
    QString (*kennung)(TDM1& dm, int id);
    QString (*opta)(TDM1& dm, int id);
    QString (*issi)(TDM1& dm, int id);
    // The node text of a new link and of an edited one.
    QString (*new_text)(const TZuordnungData& data);
    QString (*edited_text)(const TZuordnungData& data);
};

namespace {

// "<customer number> [<code>] [<OPTA>]".
QString code_opta_text(const TZuordnungData& data) {
    return get_kdnr_from_apikey(data.apikey) + QStringLiteral(" [") + data.kennung + QStringLiteral("] [") +
           data.opta + QLatin1Char(']');
}

// "<customer number> [<code>] [<OPTA>] [<ISSI>]".
QString code_opta_issi_text(const TZuordnungData& data) {
    return code_opta_text(data) + QStringLiteral(" [") + data.issi + QLatin1Char(']');
}

const TVehicleLinks kFmsVehicleLinks{
    .kind = TInternDataSource::dsFMS,
    .rows = kFmsTable,
    .row_typ = [](const TTreeDataClass& row) { return row.record<TFmsData>().typ; },
    .status_typ = 0,
    .insert =
        [](TDM1& dm, const TZuordnungData& data, int row_id) {
            TZuordnungData link = data;
            link.fmsid = row_id;
            return insert_db_fms_api(dm, link);
        },
    .update = update_db_fms_api,
    .apikey = get_db_fms_api_apikey,
    .kennung = get_db_fms_api_kennung,
    .opta = get_db_fms_api_opta,
    .issi = get_db_fms_api_issi,
    // The tree's loader shows code and OPTA; an edit adds the ISSI until the next rebuild.
    .new_text = code_opta_text,
    .edited_text = code_opta_issi_text,
};

const TVehicleLinks kSdsStatusLinks{
    .kind = TInternDataSource::dsSDS,
    .rows = kSdsTable,
    .row_typ = [](const TTreeDataClass& row) { return row.record<TSDSData>().typ; },
    .status_typ = 1,
    .insert = insert_db_sds_api,
    .update = update_db_sds_api,
    .apikey = get_db_sds_api_apikey,
    .kennung = get_db_sds_api_kennung,
    .opta = get_db_sds_api_opta,
    .issi = get_db_sds_api_issi,
    .new_text = code_opta_issi_text,
    .edited_text = code_opta_issi_text,
};

// A record in vehicle mode: no group, no delay, no text processing.
TZuordnungData vehicle_record(TInternDataSource kind) {
    TZuordnungData data;
    data.is_status = true;
    data.source = kind;
    data.delay = 0;
    data.textverarbeitungid = 0;
    return data;
}

// The link's fields that the record gives the node (its text, message, key, no group); the
// vehicle is shown in the text.
void link_to_node(const TZuordnungData& data, const QString& text, TTreeDataClass& node) {
    node.Fbezeichnung = text;
    node.Fnachricht = data.nachricht;
    node.Fgruppenkuerzel.clear();
    node.Fapikey = tree_short_string(data.apikey);
}

} // namespace

TVehicleLinkEditor::TVehicleLinkEditor(TAdminContext& context) : context_(context) {}

void TVehicleLinkEditor::register_kinds(TKindCommands& commands) {
    refine(commands, kFmsVehicleLinks);
    refine(commands, kSdsStatusLinks);
}

void TVehicleLinkEditor::refine(TKindCommands& commands, const TVehicleLinks& links) {
    TKindCommands::TCommands& entry = commands.entry(links.kind);
    entry.new_link = [this, &links, kept = entry.new_link] {
        const TTreeDataClass* node = context_.overview_tree().selected_node();
        if (node && links.row_typ(*node) == links.status_typ)
            vehicle_link_new(links);
        else if (kept)
            kept();
    };
    for (TKindCommands::TAction* action : {&entry.edit_link, &entry.link_double_click})
        *action = [this, &links, kept = *action] {
            // A read that fails (the row's type, the link's values) ends the command with its
            // message in an error box; nothing is changed.
            try {
                if (is_vehicle_link(links))
                    vehicle_link_edit(links);
                else if (kept)
                    kept();
            } catch (const TDatabaseError& error) {
                show_message_box(context_.dialog_parent(), TBoxKind::Error, error.message());
            }
        };
}

bool TVehicleLinkEditor::is_vehicle_link(const TVehicleLinks& links) {
    const TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return false;
    // A link node carries its row's ID but not the row's type: the row tells it.
    const int row_id = source_kind(links.kind).source_id(*node);
    return links.rows.text_by_id(context_.dm(), QStringLiteral("TYP"), row_id).toInt() == links.status_typ;
}

void TVehicleLinkEditor::fms_vehicle_link_new() {
    vehicle_link_new(kFmsVehicleLinks);
}

void TVehicleLinkEditor::fms_vehicle_link_edit() {
    vehicle_link_edit(kFmsVehicleLinks);
}

void TVehicleLinkEditor::sds_status_link_new() {
    vehicle_link_new(kSdsStatusLinks);
}

void TVehicleLinkEditor::sds_status_link_edit() {
    vehicle_link_edit(kSdsStatusLinks);
}

void TVehicleLinkEditor::vehicle_link_new(const TVehicleLinks& links) {
    TOverviewTree& tree = context_.overview_tree();
    TTreeDataClass* row = tree.selected_node();
    if (!row)
        return;
    Tfrm_fms_zuordnung dialog(context_.dm(), context_.dialog_parent());
    dialog.data = vehicle_record(links.kind);
    dialog.data.aktiv = true;
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TZuordnungData data = dialog.data;
    const TSourceKind& kind = source_kind(links.kind);
    const int row_id = kind.source_id(*row);
    const int id = links.insert(context_.dm(), data, row_id);
    if (id < 1) {
        show_duplicate_choice_error(context_.dialog_parent());
        return;
    }
    auto node = std::make_unique<TTreeDataClass>();
    node->Fapiid = id;
    kind.set_source_id(*node, row_id);
    node->Fsource = links.kind;
    node->Fis_aktiv = true;
    node->Fis_kuerzel = true;
    link_to_node(data, links.new_text(data), *node);
    tree.add_child(row, std::move(node));
}

void TVehicleLinkEditor::vehicle_link_edit(const TVehicleLinks& links) {
    TOverviewTree& tree = context_.overview_tree();
    TTreeDataClass* node = tree.selected_node();
    if (!node)
        return;
    TDM1& dm = context_.dm();
    const int id = node->Fapiid;
    Tfrm_fms_zuordnung dialog(dm, context_.dialog_parent());
    dialog.data = vehicle_record(links.kind);
    dialog.data.nachricht = node->Fnachricht;
    dialog.data.apikey = links.apikey(dm, id);
    dialog.data.kennung = links.kennung(dm, id);
    dialog.data.opta = links.opta(dm, id);
    dialog.data.issi = links.issi(dm, id);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TZuordnungData data = dialog.data;
    if (!links.update(dm, data, id)) {
        show_duplicate_choice_error(context_.dialog_parent());
        return;
    }
    link_to_node(data, links.edited_text(data), *node);
    tree.node_changed(node);
}
