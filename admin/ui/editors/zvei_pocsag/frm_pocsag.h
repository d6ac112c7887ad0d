#pragma once

#include "admin/db/unit_db_pocsag.h"
#include "admin/ui/base/record_dialog.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;

// The dialog "POCSAG": one pocsag row. The first show puts `data` into the controls, "übernehmen"
// copies them back (nothing is validated): the RIC from the seven digit lists, the sub-address
// shown as a letter "a" to "d" and stored as its digit "0" to "3" ("*" as itself). A list whose
// stored value no entry carries shows no selection, and "übernehmen" keeps that field's value.
class Tfrm_pocsag : public TRecordDialog<TPocsagData> {
    Q_OBJECT
public:
    explicit Tfrm_pocsag(QWidget* parent);

    void FormShow() override;

    QLineEdit* edt_bezeichnung = nullptr;
    std::array<QComboBox*, 7> cmb_pocsag{}; // cmb_pocsag_1 to cmb_pocsag_7
    QComboBox* cmb_pocsag_sub = nullptr;
    QComboBox* cmb_pocsag_expressalarm = nullptr;
    QComboBox* cmb_pocsag_sonderfall = nullptr;
    QLineEdit* edt_regex = nullptr;
    QComboBox* cmb_pocsag_check_intervall = nullptr;
    QComboBox* cmb_pocsag_check_doppelalarm = nullptr;
    QCheckBox* chb_pocsag_aktiv = nullptr;

protected:
    void copy_back() override;
};
