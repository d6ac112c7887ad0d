#pragma once

#include "admin/db/unit_db_httptrigger.h"
#include "admin/ui/base/record_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// "HTTP-Trigger": one trigger row (name, port "00" to "99", switch, test interval, repeat wait).
class Tfrm_httptrigger : public TRecordDialog<THttpTriggerData> {
    Q_OBJECT
public:
    // FormCreate: fills the port, test-interval and repeat lists.
    explicit Tfrm_httptrigger(QWidget* parent);

    QLineEdit* edt_bezeichnung = nullptr;
    QComboBox* cmb_port = nullptr;
    QCheckBox* chb_httptrigger_aktiv = nullptr;
    QComboBox* cmb_pocsag_check_intervall = nullptr;
    QComboBox* cmb_pocsag_check_doppelalarm = nullptr;

    // A port the list does not offer shows "00"; a test interval or repeat wait that its list does
    // not offer shows no selection.
    void FormShow() override;

protected:
    // A list without a selection keeps the stored value.
    void copy_back() override;
};
