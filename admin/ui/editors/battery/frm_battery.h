#pragma once

#include "admin/ui/base/row_dialog.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;

// "Batterieleistung": one power-supply event row.
class Tfrm_battery : public TRowDialog {
    Q_OBJECT
public:
    // FormCreate: fills the type list ("Netzbetrieb" -20, "Batteriebetrieb" -10,
    // "Batterieleistung 10%" 10 ... "Batterieleistung 90%" 90).
    explicit Tfrm_battery(QWidget* parent);

    int batteryid = 0;
    QString bezeichnung;
    int typ = 0;
    bool is_editmode = false; // never set or read
    bool aktiv = false;

    QLineEdit* edt_bezeichnung = nullptr;
    QComboBox* cmb_battery_typ = nullptr;
    QCheckBox* chb_battery_aktiv = nullptr;

    // A type the list does not offer shows no selection.
    void FormShow() override;

protected:
    // A type list without a selection keeps the stored type.
    void copy_back() override;
};
