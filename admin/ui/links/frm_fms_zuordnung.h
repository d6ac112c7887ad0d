#pragma once

#include "admin/db/zuordnung_data.h"
#include "admin/ui/base/record_dialog.h"

class QLabel;
class QLineEdit;
class QTableView;
class TDM1;
class TDMQuery;

// The dialog "FMS-Zuordnung": a link of an FMS or SDS row to an API key and, in vehicle mode
// (is_status), one of the key's cloud vehicles; otherwise to one of the key's groups with a
// message. The grids show the data module's key list and, for the key selected, its groups and
// vehicles.
class Tfrm_fms_zuordnung : public TRecordDialog<TZuordnungData> {
    Q_OBJECT
public:
    Tfrm_fms_zuordnung(TDM1& dm, QWidget* parent);

    // Vehicle mode, set by the caller before exec(): a vehicle instead of a group and message.
    bool is_status = false;

    QTableView* dbgrid_apikeys = nullptr;
    QTableView* dbgrid_api_kuerzel = nullptr;
    QTableView* dbgrid_fms_remote = nullptr;
    QLabel* StaticText_nachricht = nullptr;
    QLineEdit* edt_nachricht = nullptr;

    // The key list and, for its selected row, the groups and vehicles of that key.
    TDMQuery& qry_api_keys;
    TDMQuery& qry_api_kuerzel;
    TDMQuery& qry_remote_fms;

    void FormCreate();
    void FormShow() override;
    // The key of row `row` became the selected one: its groups and vehicles are loaded (a failing
    // load shows its message in an error box).
    void ds_api_keysDataChange(int row);

protected:
    void copy_back() override;

private:
    TDM1& dm_;
    bool walking_ = false; // FormShow moves the key grid and loads that key's lists itself
};
