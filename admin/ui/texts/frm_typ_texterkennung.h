#pragma once

#include "admin/db/unit_db_typ_texterkennung.h"
#include "admin/ui/base/record_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// "Texterkennung Typ": one text-recognition type. The record's delimiter has no control and comes
// back unchanged; a stored type, line or line break that no entry carries is kept.
class Tfrm_typ_texterkennung : public TRecordDialog<TTypTexterkennungData> {
    Q_OBJECT
public:
    explicit Tfrm_typ_texterkennung(QWidget* parent = nullptr);

    void FormShow() override;
    // "Zeile" only for line-based types; no type selected: nothing changes.
    void show_type_controls();

    QLineEdit* edt_bezeichnung = nullptr;
    QComboBox* cmb_typ = nullptr;
    QLineEdit* edt_searchtext = nullptr;
    QCheckBox* chb_searchtext_delete = nullptr;
    QLineEdit* edt_stoptext = nullptr;
    QLineEdit* edt_regex = nullptr;
    QComboBox* cmb_linebreak = nullptr;
    QCheckBox* chb_multiline = nullptr;
    QLabel* lbl_zeile = nullptr;
    QComboBox* cmb_zeile = nullptr;
    QCheckBox* chb_texterkennung_aktiv = nullptr;

protected:
    void copy_back() override;

private:
    void FormCreate();
};
