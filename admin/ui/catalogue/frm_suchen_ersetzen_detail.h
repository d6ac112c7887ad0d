#pragma once

#include "admin/db/unit_db_suchen_ersetzen.h"
#include "admin/ui/base/form_dialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// The dialog "Suchen / Ersetzen": one rule of a category in data_record.
class Tfrm_suchen_ersetzen_detail : public TFormDialog {
    Q_OBJECT
public:
    explicit Tfrm_suchen_ersetzen_detail(QWidget* parent);

    TSuchenErsetzenDetailData data_record;

    QLineEdit* edt_bezeichnung = nullptr;
    QLineEdit* edt_searchtext = nullptr;
    QLineEdit* edt_regex = nullptr;
    QCheckBox* chb_ersetzen_aktiv = nullptr;
    QCheckBox* chb_se_aktiv = nullptr;
    QPushButton* btn_cancel = nullptr;
    QPushButton* btn_ok = nullptr;

    void FormShow() override;
    void btn_okClick();
};
