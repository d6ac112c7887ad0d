#pragma once

#include "admin/db/intern_data_source.h"
#include "admin/db/zuordnung_data.h"
#include "admin/ui/base/record_dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TDM1;

// The dialog "Zuordnung": one group link of a source row. The handler fills `data` before showing
// it and reads it after "übernehmen" (btn_ok, the only way to close with OK). The key grid and the
// group grid show the data module's key list and the groups of the key chosen there (choosing a
// key reloads them through ds_api_keysDataChange); FormShow selects the link's key and group (a
// key or group not in its list selects the list's last row), fills the message edit, and shows
// the delay list, the filter button and the text-processing list as the dialog's switches say.
class Tfrm_zuordnung : public TRecordDialog<TZuordnungData> {
    Q_OBJECT
public:
    Tfrm_zuordnung(TDM1& dm, QWidget* parent);

    // The switches the caller sets before exec(): the link's source kind (its message edit and
    // text processing) and which optional controls show.
    TInternDataSource source = TInternDataSource::dsZVEI;
    bool show_filter = false;
    bool show_delay = false;
    bool show_textverarbeitung = false;

    void FormCreate();
    void FormShow() override;
    void btn_filterClick();
    // The key grid moved to `row`: its groups are loaded.
    void ds_api_keysDataChange(int row);

    QTableView* dbgrid_apikeys = nullptr;
    QTableView* dbgrid_api_kuerzel = nullptr;
    QLabel* StaticText_nachricht = nullptr;
    QLineEdit* edt_nachricht = nullptr;
    QLabel* lbl_delay = nullptr;
    QComboBox* cmb_delay = nullptr;
    QPushButton* btn_filter = nullptr;
    QLabel* lbl_textverarbeitung = nullptr;
    QComboBox* cmb_textverarbeitung = nullptr;

protected:
    void copy_back() override;

private:
    // The query row of the grid's current row; -1 when it has none.
    static int current_row(const QTableView* grid);
    void fill_textverarbeitung();

    TDM1& dm_;
    bool walking_ = false;
};
