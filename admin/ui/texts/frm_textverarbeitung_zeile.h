#pragma once

#include "admin/db/dm_query.h"
#include "admin/db/unit_db_textverarbeitung_zeile.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDM1;

// "Textverarbeitung Zeile": one line rule of a configuration. Which rows show depends on the type
// (line number; search text; start and stop text). The search-and-replace list shows only when
// there is a catalogue: the dialog reads them on every show through a query of its own (the
// catalogue page's tree loader closes the data module's). A stored type, line, field code or
// catalogue that no entry carries is kept through "übernehmen".
class Tfrm_textverarbeitung_zeile : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_textverarbeitung_zeile(TDM1& dm, QWidget* parent = nullptr);

    // Copies data_record into the controls (also when the dialog is shown).
    void FormShow();
    // The rows of the selected type; no type selected: nothing changes.
    void show_type_controls();
    // Copies the controls into data_record ("übernehmen", before the dialog accepts).
    void btn_okClick();

    QLineEdit* edt_beschreibung = nullptr;
    QComboBox* cmb_typ = nullptr;
    QLabel* lbl_zeile = nullptr;
    QComboBox* cmb_zeile = nullptr;
    QLabel* lbl_keyword = nullptr;
    QLineEdit* edt_keyword = nullptr;
    QLabel* lbl_startkeyword = nullptr;
    QLineEdit* edt_startkeyword = nullptr;
    QLabel* lbl_stopkeyword = nullptr;
    QLineEdit* edt_stopkeyword = nullptr;
    QComboBox* cmb_zuordnung = nullptr;
    QLabel* lbl_suchen_ersetzen = nullptr;
    QComboBox* cmb_suchen_ersetzen = nullptr;
    QPushButton* btn_cancel = nullptr;
    QPushButton* btn_ok = nullptr;

    TTextverarbeitungZeileData data_record;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void fill_suchen_ersetzen();

    TDM1& dm_;
    TDMQuery qry_suchen_ersetzen_;
};
