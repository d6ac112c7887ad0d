#pragma once

#include "admin/db/unit_db_texterkennung.h"
#include "admin/ui/base/record_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class TDM1;

// "Texterkennung": one text recognition. The type list is read from the database when the dialog
// is created; while it is empty "übernehmen" stays disabled, so no recognition is stored before a
// type exists.
class Tfrm_texterkennung : public TRecordDialog<TTexterkennungData> {
    Q_OBJECT
public:
    explicit Tfrm_texterkennung(TDM1& dm, QWidget* parent = nullptr);

    // The record into the controls.
    void FormShow() override;

    QLineEdit* edt_bezeichnung = nullptr;
    QComboBox* cmb_texterkennung_typ = nullptr;
    QCheckBox* chb_texterkennung_aktiv = nullptr;
    QLineEdit* edt_searchtext = nullptr;
    QLineEdit* edt_regex = nullptr;
    QCheckBox* chb_ersetzen_aktiv = nullptr;

protected:
    void copy_back() override;

private:
    void FormCreate(TDM1& dm);
};
