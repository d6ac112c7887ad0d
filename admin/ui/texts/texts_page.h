#pragma once

#include <QWidget>

#include <functional>

class QAction;
class QDialog;
class TDMQuery;
class QMenu;
class TAdminContext;
class TDbGrid;

// The page "Texte": text-recognition types (group "Texterkennung") and text-processing
// configurations with their line rules (group "Textverarbeitung"), each in a read-only grid on its
// query of the data module, with a popup menu "neu anlegen", "bearbeiten", "löschen". The lines
// shown are those of the configuration that is current in its grid. Inactive records are painted
// yellow. Every command works on the current record of its grid and runs its dialog modally.
class TTextsPage : public QWidget {
    Q_OBJECT
public:
    TTextsPage(TAdminContext& context, QWidget* parent);

    // Enabling of the popups, run when a popup is about to show.
    void popup_typ_texterkennungPopup();
    void popup_textverarbeitungPopup();
    void popup_textverarbeitung_zeilePopup();

    // Recognition types.
    void mi_typ_texterkennung_newClick();
    void mi_typ_texterkennung_editClick();
    void mi_typ_texterkennung_deleteClick();
    // Configurations (also the configuration grid's double click: edit).
    void mi_textverabeitung_NewClick();
    void mi_textverabeitung_EditClick();
    void mi_textverabeitung_DeleteClick();
    // Line rules of the current configuration (also the lines grid's double click: edit).
    void mi_textverarbeitung_zeile_newClick();
    void mi_textverarbeitung_zeile_editClick();
    void mi_textverarbeitung_zeile_deleteClick();

    TDbGrid* dbgrid_texterkennung = nullptr;
    TDbGrid* dbgrid_textverarbeitung = nullptr;
    TDbGrid* dbgrid_textverarbeitung_zeile = nullptr;

    QMenu* popup_typ_texterkennung = nullptr;
    QAction* mi_typ_texterkennung_new = nullptr;
    QAction* mi_typ_texterkennung_edit = nullptr;
    QAction* mi_typ_texterkennung_delete = nullptr;
    QMenu* popup_textverarbeitung = nullptr;
    QAction* mi_textverabeitung_New = nullptr;
    QAction* mi_textverabeitung_Edit = nullptr;
    QAction* mi_textverabeitung_Delete = nullptr;
    QMenu* popup_textverarbeitung_zeile = nullptr;
    QAction* mi_textverarbeitung_zeile_new = nullptr;
    QAction* mi_textverarbeitung_zeile_edit = nullptr;
    QAction* mi_textverarbeitung_zeile_delete = nullptr;

private:
    void build_popups();
    // Runs dialog modally; on OK write() stores it: true requeries query, false says the data was
    // not saved (the routine has logged why).
    void save_dialog(QDialog& dialog, const std::function<bool()>& write, TDMQuery& query);
    // Asks "<opening>" LF CR "<name>" LF CR "löschen?" for the current record of grid; on Yes runs
    // delete_rows with its ID and requeries query.
    void delete_current(TDbGrid* grid, const QString& opening, const std::function<void(int id)>& delete_rows,
                        TDMQuery& query);
    void show_not_saved();

    TAdminContext& context_;
};
