#pragma once

#include "admin/db/unit_db_fms.h"
#include "admin/ui/base/record_dialog.h"

#include <QString>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The dialog "FMS": one fms row (a vehicle code with its kind). The eight code lists form the code.
class Tfrm_fms : public TRecordDialog<TFmsData> {
    Q_OBJECT
public:
    explicit Tfrm_fms(QWidget* parent);

    bool is_editmode = false; // the type stays as stored

    QLineEdit* edt_bezeichnung = nullptr;
    // cmb_kennung_1 to cmb_kennung_8.
    std::array<QComboBox*, 8> cmb_kennung{};
    QLineEdit* edt_issi = nullptr;
    QComboBox* cmb_fms_typ = nullptr;
    QLabel* lbl_regex = nullptr;
    QLineEdit* edt_regex = nullptr;
    QLabel* lbl_status = nullptr;
    QComboBox* cmb_fms_status = nullptr;
    QCheckBox* chb_pocsag_aktiv = nullptr;
    QComboBox* cmb_fms_check_intervall = nullptr;
    QComboBox* cmb_fms_check_doppelalarm = nullptr;

    void FormCreate();
    void FormShow() override;

protected:
    void copy_back() override;

private:
    void update_typ_controls();
    int selected_typ() const;
};
