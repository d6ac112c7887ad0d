/*
 * Lets the user pick an API key for an FMS or SDS link, then either one of the key's groups with a
 * message or, in vehicle mode, one of its remote vehicles. The three grids read the data module's
 * queries, and moving the key grid calls the data module's reload of the other two. The walking_
 * flag keeps FormShow's own positioning from starting that reload a second time. FormShow places
 * the grids on the link's values, and copy_back reads them back from the grids' current rows.
 */
#include "admin/ui/links/frm_fms_zuordnung.h"

#include "admin/db/dm1.h"
#include "admin/db/query_columns_model.h"
#include "admin/db/table_access.h"
#include "admin/ui/base/message_box.h"
#include "admin/ui/base/read_only_grid.h"
#include "common/schema/database_error.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// A kennung equal to this never matches a vehicle row in FormShow.
const QString kNoCode = QStringLiteral("00000000");

QString text_at(const TDMQuery& query, int row, const char* column) {
    return query.value(row, QLatin1String(column)).toString();
}

} // namespace

Tfrm_fms_zuordnung::Tfrm_fms_zuordnung(TDM1& dm, QWidget* parent)
    : TRecordDialog(parent, "frm_fms_zuordnung", QStringLiteral("FMS-Zuordnung")),
      qry_api_keys(dm.qry_api_keys), qry_api_kuerzel(dm.qry_api_kuerzel), qry_remote_fms(dm.qry_remote_fms),
      dm_(dm) {
    dbgrid_apikeys = new_read_only_grid(this, "dbgrid_apikeys", nullptr);
    dbgrid_api_kuerzel = new_read_only_grid(this, "dbgrid_api_kuerzel", nullptr);
    dbgrid_fms_remote = new_read_only_grid(this, "dbgrid_fms_remote", nullptr);
    dbgrid_fms_remote->hide();
    StaticText_nachricht = new QLabel(QStringLiteral("Nachricht"), this);
    StaticText_nachricht->setObjectName(QStringLiteral("StaticText_nachricht"));
    edt_nachricht = new QLineEdit(this);
    edt_nachricht->setObjectName(QStringLiteral("edt_nachricht"));

    QVBoxLayout* layout = &body();
    layout->addWidget(dbgrid_apikeys, 1);
    layout->addWidget(dbgrid_api_kuerzel, 2);
    layout->addWidget(dbgrid_fms_remote, 2);
    layout->addWidget(StaticText_nachricht);
    layout->addWidget(edt_nachricht);
    add_buttons();
    layout->setSizeConstraint(QLayout::SetDefaultConstraint);
    setFixedSize(470, 520);

    FormCreate();
}

void Tfrm_fms_zuordnung::FormCreate() {
    // Only the key list is opened here; the group and vehicle queries are filled per key by the
    // reload.
    qry_api_keys.open();
    dbgrid_apikeys->setModel(new TQueryColumnsModel(
        qry_api_keys, {{QStringLiteral("KDNR"), QStringLiteral("Kundennummer")}}, this));
    dbgrid_api_kuerzel->setModel(
        new TQueryColumnsModel(qry_api_kuerzel,
                               {{QStringLiteral("GRUPPENKUERZEL"), QStringLiteral("Kuerzel")},
                                {QStringLiteral("GRUPPENNAME"), QStringLiteral("Name")}},
                               this));
    dbgrid_fms_remote->setModel(
        new TQueryColumnsModel(qry_remote_fms,
                               {{QStringLiteral("KENNUNG"), QStringLiteral("Kennung")},
                                {QStringLiteral("OPTA"), QStringLiteral("OPTA")},
                                {QStringLiteral("ISSI"), QStringLiteral("ISSI")},
                                {QStringLiteral("BEZEICHNUNG"), QStringLiteral("Bezeichnung")}},
                               this));
    // The selection model exists only after setModel above, so this connect must follow it; an
    // invalid current index, as with an empty list, loads nothing.
    connect(dbgrid_apikeys->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && !walking_)
                    ds_api_keysDataChange(current.row());
            });
}

void Tfrm_fms_zuordnung::ds_api_keysDataChange(int row) {
    // Runs inside the dialog's events (its show, the key grid): a failing reload is shown, never
    // thrown through them.
    try {
        dm_.ds_api_keysDataChange(row);
    } catch (const TDatabaseError& error) {
        show_message_box(this, TBoxKind::Error, error.message());
    }
}

void Tfrm_fms_zuordnung::FormShow() {
    // Key row: the first row whose APIKEY, in the form a link stores it, equals data.apikey.
    const int key = walk_rows(qry_api_keys.rowCount(), [this](int row) {
        return link_short_text(text_at(qry_api_keys, row, "APIKEY")) == data.apikey;
    });
    walking_ = true;
    select_grid_row(*dbgrid_apikeys, key);
    walking_ = false;
    // The groups and vehicles of that key, once, also when the selection stayed on the same row.
    ds_api_keysDataChange(key);
    select_grid_row(*dbgrid_api_kuerzel, walk_rows(qry_api_kuerzel.rowCount(), [this](int row) {
        return link_short_text(text_at(qry_api_kuerzel, row, "GRUPPENKUERZEL")) == data.gruppenkuerzel;
    }));
    const QString opta = data.opta.trimmed();
    const QString issi = data.issi.trimmed();
    const QString kennung = data.kennung.trimmed();
    // A vehicle row matches on the link's non-blank OPTA or ISSI, or on its kennung when that is
    // non-blank and not kNoCode; the first matching row is selected. The blank check uses the
    // trimmed values, while the comparison uses them as stored.
    select_grid_row(*dbgrid_fms_remote, walk_rows(qry_remote_fms.rowCount(), [&](int row) {
        if (!opta.isEmpty() && text_at(qry_remote_fms, row, "OPTA") == data.opta)
            return true;
        if (!issi.isEmpty() && text_at(qry_remote_fms, row, "ISSI") == data.issi)
            return true;
        return !kennung.isEmpty() && data.kennung != kNoCode &&
               text_at(qry_remote_fms, row, "KENNUNG") == data.kennung;
    }));
    edt_nachricht->setText(data.nachricht);
    // Vehicle mode shows the vehicle grid and hides the group grid and the message; the other mode
    // does the reverse.
    dbgrid_fms_remote->setVisible(is_status);
    dbgrid_api_kuerzel->setVisible(!is_status);
    StaticText_nachricht->setVisible(!is_status);
    edt_nachricht->setVisible(!is_status);
}

void Tfrm_fms_zuordnung::copy_back() {
    // Without a row (an empty list) a value is empty.
    data.apikey = text_at(qry_api_keys, dbgrid_apikeys->currentIndex().row(), "APIKEY");
    // The vehicle values come from the vehicle grid's current row in either mode, but the group is
    // taken only outside vehicle mode, so in vehicle mode data.gruppenkuerzel keeps what the
    // caller set.
    const int vehicle = dbgrid_fms_remote->currentIndex().row();
    data.kennung = text_at(qry_remote_fms, vehicle, "KENNUNG");
    data.opta = text_at(qry_remote_fms, vehicle, "OPTA");
    data.issi = text_at(qry_remote_fms, vehicle, "ISSI");
    if (!is_status)
        data.gruppenkuerzel =
            text_at(qry_api_kuerzel, dbgrid_api_kuerzel->currentIndex().row(), "GRUPPENKUERZEL");
    data.nachricht = edt_nachricht->text();
}
