#pragma once

#include "admin/db/unit_db_battery.h"
#include "admin/ui/base/record_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// "Batterieleistung": one power-supply event row.
class Tfrm_battery : public TRecordDialog<TBatteryData> {
    Q_OBJECT
public:
    // FormCreate: fills the type list ("Netzbetrieb" -20, "Batteriebetrieb" -10,
    // "Batterieleistung 10%" 10 ... "Batterieleistung 90%" 90).
    explicit Tfrm_battery(QWidget* parent);

    QLineEdit* edt_bezeichnung = nullptr;
    QComboBox* cmb_battery_typ = nullptr;
    QCheckBox* chb_battery_aktiv = nullptr;

    // A type the list does not offer shows no selection.
    void FormShow() override;

protected:
    // A type list without a selection keeps the stored type.
    void copy_back() override;
};
