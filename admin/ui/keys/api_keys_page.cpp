/*
 * Builds the API key page. It shows a grid of keys beside a grid of the selected key's group
 * abbreviations, import and refresh buttons with a hidden progress bar, and a WebSocket key grid.
 * Each key grid has its own context menu. The grids show the data module's queries through
 * TQueryColumnsModel. Moving in the key grid calls ds_api_keysDataChange, and current_row_ records
 * which key row the page acts on. Deletes ask first, then remove the rows and requery. Exceptions
 * from reloading are written to the admin log instead of leaving the slots.
 */
#include "admin/ui/keys/api_keys_page.h"

#include "admin/db/dm1.h"
#include "admin/db/query_columns_model.h"
#include "admin/db/table_access.h"
#include "admin/db/unit_db_api.h"
#include "admin/db/unit_db_websocket.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/message_box.h"
#include "admin/ui/base/read_only_grid.h"
#include "admin/ui/base/shared_boxes.h"
#include "admin/ui/keys/frm_apikey_new.h"
#include "admin/ui/keys/frm_websocketkey_new.h"
#include "common/alarmapi/api_key_masking.h"
#include "common/schema/link_tables.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>

namespace {

// The grid emits customContextMenuRequested instead of showing a default menu; the builders
// connect that signal to their popups.
QTableView* read_only_grid(const char* name, QAbstractItemModel* model, QWidget* parent) {
    QTableView* grid = new_read_only_grid(parent, name, model);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    return grid;
}

// "Wollen Sie wirklich diesen <noun> für die Kundennummer" ... "inklusive aller Zuordnungen löschen?"
QString delete_key_question(const QString& noun, const QString& apikey) {
    // kLineBreak splits the question into three lines, and the middle line is customer_number of
    // the key, not the key itself.
    return QStringLiteral("Wollen Sie wirklich diesen %1 für die Kundennummer").arg(noun) + kLineBreak +
           customer_number(apikey) + kLineBreak + QStringLiteral("inklusive aller Zuordnungen löschen?");
}

// The object name sets the action's name, and the caption is the text the menu shows.
QAction* add_item(QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}

} // namespace

TApiKeysPage::TApiKeysPage(TAdminContext& context, TApiPost post, QWidget* parent)
    : QWidget(parent), context_(context), post_(std::move(post)) {
    setObjectName(QStringLiteral("page_api_keys"));
    // The page owns this layout, and the builders reach it through layout(), so they must run
    // after this line.
    new QVBoxLayout(this);
    // The key grids and buttons come first, then the WebSocket group below them.
    build_key_grids();
    build_websocket_keys();
}

void TApiKeysPage::build_key_grids() {
    TDM1& dm = context_.dm();
    auto* grids = new QHBoxLayout;
    // Only the KDNR and APIKEY columns of qry_api_keys are shown, under German headers.
    dbgrid_apikeys =
        read_only_grid("dbgrid_apikeys",
                       new TQueryColumnsModel(dm.qry_api_keys,
                                              {{QStringLiteral("KDNR"), QStringLiteral("Kundennummer")},
                                               {QStringLiteral("APIKEY"), QStringLiteral("API-Key")}},
                                              this),
                       this);
    dbgrid_kuerzel =
        read_only_grid("dbgrid_kuerzel",
                       new TQueryColumnsModel(dm.qry_api_kuerzel,
                                              {{QStringLiteral("GRUPPENKUERZEL"), QStringLiteral("Kuerzel")},
                                               {QStringLiteral("GRUPPENNAME"), QStringLiteral("Name")}},
                                              this),
                       this);
    grids->addWidget(dbgrid_apikeys, 1);
    grids->addWidget(dbgrid_kuerzel, 1);
    // Stretch 1 gives the spare height to the grids; the static_cast relies on the QVBoxLayout
    // made in the constructor.
    static_cast<QVBoxLayout*>(layout())->addLayout(grids, 1);

    auto* buttons = new QHBoxLayout;
    btn_apikey_import = new QPushButton(QStringLiteral("API-Key importieren"), this);
    btn_apikey_import->setObjectName(QStringLiteral("btn_apikey_import"));
    btn_apikey_refresh = new QPushButton(QStringLiteral("Gruppen aktualisieren"), this);
    btn_apikey_refresh->setObjectName(QStringLiteral("btn_apikey_refresh"));
    // Refresh starts enabled only when the key query is open and has at least one row; after that,
    // the data module's api_keys_refresh_enabled signal switches it.
    btn_apikey_refresh->setEnabled(dm.qry_api_keys.is_open() && dm.qry_api_keys.rowCount() > 0);
    gauge_kuerzel_update = new QProgressBar(this);
    gauge_kuerzel_update->setObjectName(QStringLiteral("gauge_kuerzel_update"));
    gauge_kuerzel_update->hide();
    buttons->addWidget(btn_apikey_import);
    buttons->addWidget(btn_apikey_refresh);
    buttons->addWidget(gauge_kuerzel_update, 1);
    static_cast<QVBoxLayout*>(layout())->addLayout(buttons);

    popup_api_keys = new QMenu(this);
    popup_api_keys->setObjectName(QStringLiteral("popup_api_keys"));
    mi_api_key_new = add_item(popup_api_keys, "mi_api_key_new", QStringLiteral("neu anlegen"));
    // The item is hidden, but its action still runs the import if it is triggered.
    mi_api_key_new->setVisible(false);
    mi_api_key_delete = add_item(popup_api_keys, "mi_api_key_delete", QStringLiteral("löschen"));

    connect(btn_apikey_import, &QPushButton::clicked, this, [this] { btn_apikey_importClick(); });
    connect(btn_apikey_refresh, &QPushButton::clicked, this, [this] { btn_apikey_refreshClick(); });
    connect(mi_api_key_new, &QAction::triggered, this, [this] { btn_apikey_importClick(); });
    connect(mi_api_key_delete, &QAction::triggered, this, [this] { mi_api_key_deleteClick(); });
    // pos is in viewport coordinates, so it is mapped from the viewport, not from the grid.
    connect(dbgrid_apikeys, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        popup_api_keys->popup(dbgrid_apikeys->viewport()->mapToGlobal(pos));
    });
    connect(&dm, &TDM1::api_keys_refresh_enabled, btn_apikey_refresh, &QWidget::setEnabled);
    // Moving to another key reloads its details; a new run of the key list starts at its first
    // row, as the data module's reload does.
    connect(dbgrid_apikeys->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Skips the row already current. This also ignores the currentRowChanged that
                // setCurrentIndex in select_key_row emits.
                if (current.isValid() && current.row() != current_row_) {
                    // An exception from the data module is logged here rather than propagating out
                    // of the slot.
                    try {
                        select_key_row(current.row());
                    } catch (const std::exception& e) {
                        context_.admin_log(
                            QStringLiteral("!!! Error: [%1]").arg(QString::fromUtf8(e.what())));
                    }
                }
            });
    // Only the recorded row is reset here; ds_api_keysDataChange is not called.
    connect(dbgrid_apikeys->model(), &QAbstractItemModel::modelReset, this, [this] { current_row_ = 0; });
}

void TApiKeysPage::build_websocket_keys() {
    grpb_websocket_keys = new QGroupBox(QStringLiteral("WebSocket"), this);
    grpb_websocket_keys->setObjectName(QStringLiteral("grpb_websocket_keys"));
    auto* box = new QVBoxLayout(grpb_websocket_keys);
    // Parented to the group box, whose layout holds it.
    dbgrid_api_websocket = read_only_grid(
        "dbgrid_api_websocket",
        new TQueryColumnsModel(context_.dm().qry_api_websocket,
                               {{QStringLiteral("KDNR"), QStringLiteral("Kundennummer")},
                                {QStringLiteral("APIKEY"), QStringLiteral("Websocket-APIKey")}},
                               this),
        grpb_websocket_keys);
    box->addWidget(dbgrid_api_websocket);
    // The group goes below the key grids and the button row, with no stretch.
    layout()->addWidget(grpb_websocket_keys);

    popup_websocket = new QMenu(this);
    popup_websocket->setObjectName(QStringLiteral("popup_websocket"));
    mi_websocket_add = add_item(popup_websocket, "mi_websocket_add", QStringLiteral("neu anlegen"));
    mi_websocket_delete = add_item(popup_websocket, "mi_websocket_delete", QStringLiteral("löschen"));
    connect(mi_websocket_add, &QAction::triggered, this, [this] { mi_websocket_addClick(); });
    connect(mi_websocket_delete, &QAction::triggered, this, [this] { mi_websocket_deleteClick(); });
    connect(dbgrid_api_websocket, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // Sets the delete item's state just before the menu opens, so it matches the query at that
        // moment.
        popup_websocketPopup();
        popup_websocket->popup(dbgrid_api_websocket->viewport()->mapToGlobal(pos));
    });
}

QString TApiKeysPage::current_apikey() const {
    // The key of current_row_, which is the row last passed to select_key_row, or 0 after a model
    // reset.
    return context_.dm().qry_api_keys.value(current_row_, QStringLiteral("APIKEY")).toString();
}

void TApiKeysPage::select_key_row(int row) {
    // Set first, so the currentRowChanged emitted by setCurrentIndex below sees this row as
    // current and is ignored.
    current_row_ = row;
    context_.dm().ds_api_keysDataChange(row);
    const QModelIndex index = dbgrid_apikeys->model()->index(row, 0);
    // Skipped when the grid is already on the row, as when this call comes from the grid's own
    // currentRowChanged.
    if (dbgrid_apikeys->currentIndex() != index)
        dbgrid_apikeys->setCurrentIndex(index);
}

// Searches all rows for an exact match, and the first matching row wins; false leaves the
// selection unchanged.
bool TApiKeysPage::select_key(const QString& apikey) {
    const TDMQuery& keys = context_.dm().qry_api_keys;
    for (int row = 0; row < keys.rowCount(); ++row) {
        if (keys.value(row, QStringLiteral("APIKEY")).toString() == apikey) {
            select_key_row(row);
            return true;
        }
    }
    return false;
}

void TApiKeysPage::btn_apikey_importClick() {
    btn_apikey_import->setEnabled(false);
    {
        Tfrm_apikey_new dialog(context_, post_, context_.dialog_parent());
        dialog.exec();
    }
    btn_apikey_import->setEnabled(true);
}

void TApiKeysPage::delete_all_db_with_apikey(const QString& apikey) {
    TDM1& dm = context_.dm();
    context_.admin_log(QStringLiteral("delete_all_db_with_apikey: [%1]").arg(mask_apikey(apikey)));
    // The key's rows go from every table that holds them, then the key itself. A table of an
    // optional group that this station never created holds none.
    const QStringList present = QSqlDatabase::database(dm.connection_name()).tables();
    // apikey_link_tables names each table that holds key rows; a name is compared with the
    // database's table list without regard to case.
    for (const TApiKeyLinkTable& table : apikey_link_tables) {
        const QString name = QString::fromUtf8(table.table);
        if (present.contains(name, Qt::CaseInsensitive))
            TDbTable(name).delete_with_apikey(dm, apikey);
    }
    // The key row goes last, after all rows that refer to it.
    delete_db_api_keys(dm, apikey);
    // The key's details (vehicles, vehicle links) follow the deletes above.
    try {
        // A failing requery is only logged, and the deletes above stay done.
        dm.qry_api_keys.requery();
        dm.qry_api_websocket.requery();
    } catch (const std::exception& e) {
        context_.admin_log(QStringLiteral("!!! Error: [%1]").arg(QString::fromUtf8(e.what())));
    }
}

void TApiKeysPage::mi_api_key_deleteClick() {
    const QString apikey = current_apikey();
    // With no key at the recorded row there is nothing to delete, and no question is asked.
    if (apikey.isEmpty())
        return;
    // Deletes only when ask_question returns true.
    if (ask_question(context_.dialog_parent(), TBoxKind::Question,
                     delete_key_question(QStringLiteral("API-Key"), apikey)))
        delete_all_db_with_apikey(apikey);
}

void TApiKeysPage::mi_websocket_addClick() {
    mi_websocket_add->setEnabled(false);
    {
        Tfrm_websocketkey_new dialog(context_, post_, context_.dialog_parent());
        dialog.exec();
    }
    // Whether the dialog added a key or not, the WebSocket key query is reopened so that it
    // reflects the database.
    TDMQuery& keys = context_.dm().qry_api_websocket;
    // Closing first makes open run the query again.
    keys.close();
    try {
        keys.open();
    } catch (const std::exception& e) {
        context_.admin_log(QStringLiteral("!!! Error: [%1]").arg(QString::fromUtf8(e.what())));
    }
    mi_websocket_add->setEnabled(true);
}

void TApiKeysPage::mi_websocket_deleteClick() {
    const TDMQuery& keys = context_.dm().qry_api_websocket;
    const QModelIndex current = dbgrid_api_websocket->currentIndex();
    // Without a current cell, the first row's key is taken.
    const QString apikey =
        keys.value(current.isValid() ? current.row() : 0, QStringLiteral("APIKEY")).toString();
    if (apikey.isEmpty())
        return;
    if (ask_question(context_.dialog_parent(), TBoxKind::Question,
                     delete_key_question(QStringLiteral("WebSocket-Key"), apikey)))
        delete_db_api_websocket_with_apikey(context_.dm(), apikey);
}

void TApiKeysPage::popup_websocketPopup() {
    const TDMQuery& keys = context_.dm().qry_api_websocket;
    // Delete is enabled only when the query is open and has a row; the add item is not touched
    // here.
    mi_websocket_delete->setEnabled(keys.is_open() && keys.rowCount() > 0);
}
