#pragma once

#include "admin/db/dm_query.h"
#include "admin/db/unit_db_textverarbeitung_zeile.h"
#include "admin/ui/base/record_dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class TDM1;

// "Textverarbeitung Zeile": one line rule of a configuration. Which rows show depends on the type
// (line number; search text; start and stop text). The search-and-replace list shows only when
// there is a catalogue: the dialog reads them when it is first shown through a query of its own (the
// catalogue page's tree loader closes the data module's). A stored type, line, field code or
// catalogue that no entry carries is kept through "übernehmen".
class Tfrm_textverarbeitung_zeile : public TRecordDialog<TTextverarbeitungZeileData> {
    Q_OBJECT
public:
    explicit Tfrm_textverarbeitung_zeile(TDM1& dm, QWidget* parent = nullptr);

    void FormShow() override;
    // The rows of the selected type; no type selected: nothing changes.
    void show_type_controls();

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

protected:
    void copy_back() override;

private:
    void FormCreate();
    void fill_suchen_ersetzen();

    TDM1& dm_;
    TDMQuery qry_suchen_ersetzen_;
};
