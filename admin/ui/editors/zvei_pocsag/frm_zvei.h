#pragma once

#include "admin/ui/editors/zvei_pocsag/source_dialog.h"

#include <QString>

#include <array>

class QCheckBox;
class QComboBox;

// The dialog "ZVEI": one zvei row. The handler sets the public fields before showing it and reads
// them after "übernehmen"; FormShow copies the fields into the controls, btn_okClick copies them
// back (nothing is validated).
class Tfrm_zvei : public TSourceDialog {
    Q_OBJECT
public:
    explicit Tfrm_zvei(QWidget* parent);

    void FormShow() override;
    void btn_okClick() override;

    int zveiid = 0;
    QString zvei;        // at most 5 characters
    QString zvei_sirene; // 1 character
    QString bezeichnung;
    bool aktiv = false;

    std::array<QComboBox*, 5> cmb_zvei{}; // cmb_zvei_1 to cmb_zvei_5
    QComboBox* cmb_zvei_sirene = nullptr;
    QCheckBox* chb_zvei_aktiv = nullptr;
};
