#pragma once

#include "admin/db/unit_db_suchen_ersetzen.h"
#include "admin/ui/base/form_dialog.h"

class QLineEdit;
class QPushButton;

// The dialog "Suchen / Ersetzen Kategorie": the name of one category in data_record.
class Tfrm_suchen_ersetzen : public TFormDialog {
    Q_OBJECT
public:
    explicit Tfrm_suchen_ersetzen(QWidget* parent);

    TSuchenErsetzenData data_record;

    QLineEdit* edt_bezeichnung = nullptr;
    QPushButton* btn_cancel = nullptr;
    QPushButton* btn_ok = nullptr;

    void FormShow() override;
    void btn_okClick();
};
