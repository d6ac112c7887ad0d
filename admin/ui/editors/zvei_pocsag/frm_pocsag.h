#pragma once

#include "admin/ui/editors/zvei_pocsag/source_dialog.h"

#include <QString>

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;

// The dialog "POCSAG": one pocsag row. The handler sets the public fields before showing it and
// reads them after "übernehmen"; FormCreate fills the two check lists, FormShow copies the fields
// into the controls, btn_okClick copies them back (nothing is validated). A list whose stored
// value no entry carries shows no selection, and "übernehmen" keeps that field's value.
class Tfrm_pocsag : public TSourceDialog {
    Q_OBJECT
public:
    explicit Tfrm_pocsag(QWidget* parent);

    void FormCreate();
    void FormShow() override;
    void btn_okClick() override;

    int ricid = 0;
    QString ric; // at most 7 characters
    QString sub; // "*", "0", "1", "2" or "3"
    QString bezeichnung;
    int expressalarm = 0;
    int sonderfall = 0;
    QString regex;
    bool aktiv = false;
    int check_interval = 0;  // seconds
    int check_retrywait = 0; // seconds

    std::array<QComboBox*, 7> cmb_pocsag{}; // cmb_pocsag_1 to cmb_pocsag_7
    QComboBox* cmb_pocsag_sub = nullptr;
    QComboBox* cmb_pocsag_expressalarm = nullptr;
    QComboBox* cmb_pocsag_sonderfall = nullptr;
    QLineEdit* edt_regex = nullptr;
    QCheckBox* chb_pocsag_aktiv = nullptr;
    QComboBox* cmb_pocsag_check_intervall = nullptr;
    QComboBox* cmb_pocsag_check_doppelalarm = nullptr;
};
