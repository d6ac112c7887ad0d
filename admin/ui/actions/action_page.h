#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class QAction;
class QMenu;
class QTableView;
class TDMQuery;
class Tdm_action;

// The page "Aktion": the action lists, the items at the positions of the current list and the
// action items, each a grid with its popup menu ("neu anlegen", "bearbeiten", "löschen"). The
// popups enable their items by the rules of their grid's current row; the handlers run the dialogs
// and the data module's statements and reopen what they changed. A statement that fails ends its
// handler with a box holding the database's message and one "!! DB-Error:[...]" line in the
// administration log; the grids keep their contents.
class TActionPage : public QWidget {
    Q_OBJECT
public:
    // iow_list: the IO-Warrior devices the item dialog offers (read whenever a dialog is created).
    TActionPage(Tdm_action& dm_action, const QStringList& iow_list, QWidget* parent = nullptr);
    ~TActionPage() override;

    QTableView* DBGrid_AktionListe = nullptr;
    QTableView* DBGridAktionToListe = nullptr;
    QTableView* DBGrid_aktion = nullptr;
    QMenu* popup_actionlist = nullptr;
    QMenu* popup_actionlist2item = nullptr;
    QMenu* popup_actionitem = nullptr;
    QAction* mi_actionlist_new = nullptr;
    QAction* mi_actionlist_edit = nullptr;
    QAction* mi_actionlist_delete = nullptr;
    QAction* mi_actionlist2item_new = nullptr;
    QAction* mi_actionlist2item_edit = nullptr;
    QAction* mi_actionlist2item_delete = nullptr;
    QAction* mi_actionitem_new = nullptr;
    QAction* mi_actionitem_edit = nullptr;
    QAction* mi_actionitem_delete = nullptr;

public slots:
    void popup_actionlistPopup();
    void popup_actionlist2itemPopup();
    void popup_actionitemPopup();

    void mi_actionlist_newClick();
    void mi_actionlist_editClick();
    void mi_actionlist_deleteClick();
    void mi_actionlist2item_newClick();
    void mi_actionlist2item_editClick();
    void mi_actionlist2item_deleteClick();
    void mi_actionitem_newClick();
    void mi_actionitem_editClick();
    void mi_actionitem_deleteClick();

signals:
    // An action list and its links were deleted: the overview tree is to be read anew.
    void post_nodes_einlesen();

private:
    QTableView* add_grid(const char* name, const QString& caption, TDMQuery& query, QMenu*& popup,
                         const char* menu_name, const char* item_prefix);
    // The grid's current row as a dataset has one: none (-1) without rows, else the row chosen in
    // the grid (the first when none is).
    int current_row(const QTableView* grid, const TDMQuery& query) const;
    // The list whose positions show (-1: none).
    int current_list_row() const;
    // Reads the positions of the current list anew.
    void rebuild_positions();
    // Runs a handler's steps; a database failure shows its message and is logged. True when the
    // steps ran through.
    bool guarded(const std::function<void()>& steps);
    bool confirm_delete();

    Tdm_action& dm_action_;
    const QStringList& iow_list_;
};
