#pragma once

#include "admin/db/unit_db_qualify.h"
#include "admin/ui/base/record_dialog.h"

class QCheckBox;
class QLineEdit;

// "Überwachung": the name and the switch of one qualify row.
class Tfrm_qualify : public TRecordDialog<TQualifyData> {
    Q_OBJECT
public:
    explicit Tfrm_qualify(QWidget* parent);

    QLineEdit* edt_bezeichnung = nullptr;
    QCheckBox* chb_qualify_aktiv = nullptr;

    void FormShow() override;

protected:
    void copy_back() override;
};
