#pragma once

#include "admin/db/unit_db_sds.h"
#include "admin/ui/base/record_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TDM1;

// The dialog "SDS": one sds row (a filter on TETRA short data or status messages). The three
// search-and-replace category lists are shown only when categories exist.
class Tfrm_sds : public TRecordDialog<TSDSData> {
    Q_OBJECT
public:
    Tfrm_sds(TDM1& dm, QWidget* parent);

    bool is_editmode = false; // the type stays as stored

    QLineEdit* edt_bezeichnung = nullptr;
    QComboBox* cmb_service = nullptr;
    QComboBox* cmb_protocol = nullptr;
    QLineEdit* edt_calling_identity = nullptr;
    QComboBox* cmb_calling_identity_type = nullptr;
    QLineEdit* edt_called_identity = nullptr;
    QComboBox* cmb_called_identity_type = nullptr;
    QComboBox* cmb_sds_typ = nullptr;
    QLabel* lbl_status = nullptr;
    QComboBox* cmb_sds_status = nullptr;
    QCheckBox* chb_sds_aktiv = nullptr;
    QLabel* lbl_reject = nullptr;
    QComboBox* cmb_se_reject = nullptr;
    QLabel* lbl_require = nullptr;
    QComboBox* cmb_se_require = nullptr;
    QLabel* lbl_replace = nullptr;
    QComboBox* cmb_se_replace = nullptr;

    void FormCreate();
    void FormShow() override;

protected:
    void copy_back() override;

private:
    void update_typ_controls();
    int selected_typ() const;

    TDM1& dm_;
};
