#include "admin/ui/links/vehicle_link_editor.h"

#include "admin/db/source_kinds.h"
#include "admin/db/table_access.h"
#include "admin/db/unit_db_fms.h"
#include "admin/db/unit_db_sds.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/base/message_box.h"
#include "admin/ui/base/overview_tree.h"
#include "admin/ui/base/shared_boxes.h"
#include "admin/ui/base/source_editing.h"
#include "admin/ui/links/frm_fms_zuordnung.h"
#include "common/schema/database_error.h"

#include <optional>

// What differs between the vehicle links of FMS rows and the status links of SDS rows.
struct TVehicleLinks {
    TInternDataSource kind;
    int (*row_typ)(const TTreeDataClass& row); // the row's type, from a row node's record
    // The type of the row a link hangs on (the row with the link's parent_id); nothing when the row
    // is gone. Raises TDatabaseError when the read fails.
    std::optional<int> (*parent_typ)(TDM1& dm, int row_id);
    int status_typ; // the type of the rows whose links name a vehicle
    int (*insert)(TDM1& dm, const TZuordnungData& data, int row_id);
    bool (*update)(TDM1& dm, const TZuordnungData& data, int id);
    // The node text of a new link and of an edited one.
    QString (*new_text)(const TZuordnungData& data);
    QString (*edited_text)(const TZuordnungData& data);
};

namespace {

const TVehicleLinks kFmsVehicleLinks{
    .kind = TInternDataSource::dsFMS,
    .row_typ = [](const TTreeDataClass& row) { return row.record<TFmsData>().typ; },
    .parent_typ =
        [](TDM1& dm, int row_id) {
            const std::optional<TFmsData> row = get_db_fms(dm, row_id);
            return row ? std::optional(row->typ) : std::nullopt;
        },
    .status_typ = 0,
    .insert = [](TDM1& dm, const TZuordnungData& data, int) { return insert_db_fms_api(dm, data); },
    .update = update_db_fms_api,
    // The tree's loader shows code and OPTA; an edit adds the ISSI until the next rebuild.
    .new_text = vehicle_link_text,
    .edited_text = status_link_text,
};

const TVehicleLinks kSdsStatusLinks{
    .kind = TInternDataSource::dsSDS,
    .row_typ = [](const TTreeDataClass& row) { return row.record<TSDSData>().typ; },
    .parent_typ =
        [](TDM1& dm, int row_id) {
            const std::optional<TSDSData> row = get_db_sds(dm, row_id);
            return row ? std::optional(row->typ) : std::nullopt;
        },
    .status_typ = 1,
    .insert = insert_db_sds_api,
    .update = update_db_sds_api,
    .new_text = status_link_text,
    .edited_text = status_link_text,
};

// The record in vehicle mode as its row is written: no group, no delay, no text processing.
TZuordnungData vehicle_row(TZuordnungData data) {
    data.gruppenkuerzel.clear();
    data.delay = 0;
    data.textverarbeitungid = 0;
    return stored_group_link(data);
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
            // A read that fails (the dialog's lists) ends the command with its message in an error
            // box; nothing is changed.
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
    // The row the link hangs on decides, not the link's own columns: a group link keeps an empty
    // group when its key had none, and a link made before its row's type changed keeps its group.
    const TZuordnungData* link = node ? node->record_if<TZuordnungData>() : nullptr;
    return link && links.parent_typ(context_.dm(), link->parent_id) == links.status_typ;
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
    const TTreeDataClass* row = context_.overview_tree().selected_node();
    if (!row)
        return;
    Tfrm_fms_zuordnung dialog(context_.dm(), context_.dialog_parent());
    dialog.is_status = true;
    dialog.data.parent_id = source_kind(links.kind).source_id(*row);
    dialog.data.aktiv = true;
    run_record_new<TZuordnungData>(context_, dialog, links.kind,
                                   [&](TZuordnungData& data) {
                                       data = vehicle_row(data);
                                       return links.insert(context_.dm(), data, data.parent_id);
                                   },
                                   {.failure_box = show_duplicate_choice_error, .text = links.new_text});
}

void TVehicleLinkEditor::vehicle_link_edit(const TVehicleLinks& links) {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    Tfrm_fms_zuordnung dialog(context_.dm(), context_.dialog_parent());
    dialog.is_status = true;
    run_record_edit<TZuordnungData>(context_, dialog, *node,
                                    [&](TZuordnungData& data) {
                                        data = vehicle_row(data);
                                        return links.update(context_.dm(), data, data.id);
                                    },
                                    {.failure_box = show_duplicate_choice_error, .text = links.edited_text});
}
