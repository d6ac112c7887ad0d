#pragma once

#include "admin/ui/base/api_post.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class QAction;
class QGroupBox;
class QMenu;
class QProgressBar;
class QPushButton;
class QTableView;
class TAdminContext;
class TBVJSON;

// The page "API-Keys": the imported keys with the groups of the current key, key import, group
// and vehicle synchronisation, deletion of a key with every row that names it, and the WebSocket
// keys (group grpb_websocket_keys, shown by the shell with [websocket] show). The requests go
// through post, which the shell binds to its HTTP client.
class TApiKeysPage : public QWidget {
    Q_OBJECT
public:
    TApiKeysPage(TAdminContext& context, TApiPost post, QWidget* parent);

    // Opens the import dialog; the button stays disabled while it is open.
    void btn_apikey_importClick();
    // Synchronises the groups and vehicles of the current key with the alarm API.
    void btn_apikey_refreshClick();
    // Deletes the key, its groups and vehicles and its rows in every link table.
    void delete_all_db_with_apikey(const QString& apikey);
    // Asks, then deletes the current key with all its rows.
    void mi_api_key_deleteClick();

    void mi_websocket_addClick();
    void mi_websocket_deleteClick();
    // Enables "löschen" only when there is a WebSocket key.
    void popup_websocketPopup();

    // The key of the key grid's current row; empty when there is none.
    QString current_apikey() const;

    QTableView* dbgrid_apikeys = nullptr;
    QTableView* dbgrid_kuerzel = nullptr;
    QPushButton* btn_apikey_import = nullptr;
    QPushButton* btn_apikey_refresh = nullptr;
    QProgressBar* gauge_kuerzel_update = nullptr;
    QMenu* popup_api_keys = nullptr;
    QAction* mi_api_key_new = nullptr; // hidden
    QAction* mi_api_key_delete = nullptr;

    QGroupBox* grpb_websocket_keys = nullptr;
    QTableView* dbgrid_api_websocket = nullptr;
    QMenu* popup_websocket = nullptr;
    QAction* mi_websocket_add = nullptr;
    QAction* mi_websocket_delete = nullptr;

private:
    void build_key_grids();
    void build_websocket_keys();
    // Makes row the key grid's current row and reloads the key's details for it.
    void select_key_row(int row);
    // Selects the row of apikey (its details reloaded); false when it is not stored.
    bool select_key(const QString& apikey);
    // Steps 2 to 8 of the synchronisation; false when the request failed in transport. gone_groups
    // and gone_vehicles collect what links still use but the alarm API no longer has.
    bool refresh_key(const QString& apikey, QStringList& gone_groups, QStringList& gone_vehicles);
    void refresh_groups(const QString& apikey, const QString& kdnr, const TBVJSON& reply,
                        QStringList& gone_groups);
    void refresh_vehicles(const QString& apikey, const QString& kdnr, const TBVJSON& reply,
                          QStringList& gone_groups, QStringList& gone_vehicles);

    TAdminContext& context_;
    TApiPost post_;
    int current_row_ = 0;
};
