#pragma once

#include "admin/db/unit_db_melder.h"
#include "admin/ui/base/record_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// "Melder": one pager-receiver row (name, type, delimiter, identifier, switch). Without a meta-object
// of its own: the moc sources of the library are compiled together, and the settings' receiver
// record of the same name must not meet this one there.
class Tfrm_melder : public TRecordDialog<TMelderData> {
public:
    // FormCreate: fills the type list ("Swissphone", type 1).
    explicit Tfrm_melder(QWidget* parent);

    QLineEdit* edt_bezeichnung = nullptr;
    QComboBox* cmb_melder_typ = nullptr;
    QLineEdit* edt_delimiter = nullptr;
    QLineEdit* edt_kennung = nullptr;
    QCheckBox* chb_melder_aktiv = nullptr;

    void FormShow() override;

protected:
    // A type that the list does not offer stays as stored.
    void copy_back() override;
};
