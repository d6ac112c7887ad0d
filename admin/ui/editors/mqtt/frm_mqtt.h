#pragma once

#include "admin/db/unit_db_mqtt.h"
#include "admin/ui/base/record_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// "MQTT": one MQTT input row. REGEX and PARAMETER of the record are shown nowhere and stay as the
// handler passed them.
class Tfrm_mqtt : public TRecordDialog<TmqttData> {
    Q_OBJECT
public:
    // FormCreate: fills the type and operand lists, then the test-interval and repeat lists.
    explicit Tfrm_mqtt(QWidget* parent);

    QLineEdit* edt_bezeichnung = nullptr;
    QLineEdit* edt_topic = nullptr;
    QComboBox* cmb_typ = nullptr;
    QComboBox* cmb_comparetyp = nullptr;
    QLineEdit* edt_comparevalue = nullptr;
    QCheckBox* chb_mqtt_aktiv = nullptr;
    QComboBox* cmb_mqtt_check_intervall = nullptr;
    QComboBox* cmb_mqtt_check_doppelalarm = nullptr;

    // A type or operand the lists do not offer shows their first item ("String", "="); a test
    // interval or repeat wait that its list does not offer shows no selection.
    void FormShow() override;

protected:
    // A list without a selection keeps the stored value.
    void copy_back() override;
};
