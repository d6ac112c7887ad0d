#pragma once

#include "admin/db/unit_db_texterkennung.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TDM1;

// "Texterkennung": one text recognition. The type list is read from the database when the dialog
// is created; while it is empty "übernehmen" stays disabled, so no recognition is stored before a
// type exists. The caller fills data_record, shows the dialog modally and reads data_record back
// after "übernehmen".
class Tfrm_texterkennung : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_texterkennung(TDM1& dm, QWidget* parent = nullptr);

    // Copies data_record into the controls (also when the dialog is shown).
    void FormShow();
    // Copies the controls into data_record ("übernehmen", before the dialog accepts).
    void btn_okClick();

    QLineEdit* edt_bezeichnung = nullptr;
    QComboBox* cmb_texterkennung_typ = nullptr;
    QCheckBox* chb_texterkennung_aktiv = nullptr;
    QLineEdit* edt_searchtext = nullptr;
    QLineEdit* edt_regex = nullptr;
    QCheckBox* chb_ersetzen_aktiv = nullptr;
    QPushButton* btn_cancel = nullptr;
    QPushButton* btn_ok = nullptr;

    bool is_editmode = false;
    TTexterkennungData data_record;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate(TDM1& dm);
};
