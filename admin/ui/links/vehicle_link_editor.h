#pragma once
// The links of rows that forward a vehicle status instead of alarming a group: FMS rows of type 0
// ("Status Fzg-Update") link to a cloud vehicle in api_fms, SDS rows of type 1 in api_sds. It
// refines "neu anlegen" on such a row and "bearbeiten" and double-click on a link below it (by the
// type of the row the link hangs on, whatever the link holds); the links of other FMS and SDS rows
// stay with the commands registered before it, also those whose group is empty.

#include "admin/ui/base/editor.h"

class TAdminContext;
struct TVehicleLinks;

class TVehicleLinkEditor : public TEditor {
public:
    explicit TVehicleLinkEditor(TAdminContext& context);

    void register_kinds(TKindCommands& commands) override;

    void fms_vehicle_link_new();
    void fms_vehicle_link_edit();
    void sds_status_link_new();
    void sds_status_link_edit();

private:
    void refine(TKindCommands& commands, const TVehicleLinks& links);
    // The selected node is a link under a row of the links' status type (read from the database by
    // the link's parent_id); raises TDatabaseError when that read fails.
    bool is_vehicle_link(const TVehicleLinks& links);
    void vehicle_link_new(const TVehicleLinks& links);
    void vehicle_link_edit(const TVehicleLinks& links);

    TAdminContext& context_;
};
