#pragma once

#include "admin/db/unit_db_zvei.h"
#include "admin/ui/base/record_dialog.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;

// The dialog "ZVEI": one zvei row. The first show puts `data` into the controls, "übernehmen"
// copies them back (nothing is validated): the code from the five digit lists, the siren tone from
// its list (a stored tone that no entry carries stays as it was).
class Tfrm_zvei : public TRecordDialog<TZveiData> {
    Q_OBJECT
public:
    explicit Tfrm_zvei(QWidget* parent);

    void FormShow() override;

    QLineEdit* edt_bezeichnung = nullptr;
    std::array<QComboBox*, 5> cmb_zvei{}; // cmb_zvei_1 to cmb_zvei_5
    QComboBox* cmb_zvei_sirene = nullptr;
    QCheckBox* chb_zvei_aktiv = nullptr;

protected:
    void copy_back() override;
};
