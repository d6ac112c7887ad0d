#pragma once

#include "admin/db/unit_db_typ_texterkennung.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Texterkennung Typ": one text-recognition type. The caller fills data_record, shows the dialog
// modally and reads data_record back after "übernehmen". The record's delimiter has no control and
// comes back unchanged; a stored type, line or line break that no entry carries is kept.
class Tfrm_typ_texterkennung : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_typ_texterkennung(QWidget* parent = nullptr);

    // Copies data_record into the controls (also when the dialog is shown).
    void FormShow();
    // "Zeile" only for line-based types; no type selected: nothing changes.
    void show_type_controls();
    // Copies the controls into data_record ("übernehmen", before the dialog accepts).
    void btn_okClick();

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
    QPushButton* btn_cancel = nullptr;
    QPushButton* btn_ok = nullptr;

    int texterkennungid = 0;
    bool is_editmode = false;
    TTypTexterkennungData data_record;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
};
