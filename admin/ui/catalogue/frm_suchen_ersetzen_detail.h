/*
 * Declares the rule dialog on the record-dialog template with TSuchenErsetzenDetailData as its
 * record. Its five controls are public members, created by the constructor.
 */
#pragma once

#include "admin/db/unit_db_suchen_ersetzen.h"
#include "admin/ui/base/record_dialog.h"

class QCheckBox;
class QLineEdit;

// The dialog "Suchen / Ersetzen": one rule of a category.
class Tfrm_suchen_ersetzen_detail : public TRecordDialog<TSuchenErsetzenDetailData> {
    Q_OBJECT
public:
    explicit Tfrm_suchen_ersetzen_detail(QWidget* parent);

    QLineEdit* edt_bezeichnung = nullptr;
    QLineEdit* edt_searchtext = nullptr;
    QLineEdit* edt_regex = nullptr;
    // Shown and stored as data.ersetzen.
    QCheckBox* chb_ersetzen_aktiv = nullptr;
    // Shown and stored as data.aktiv.
    QCheckBox* chb_se_aktiv = nullptr;

    void FormShow() override;

protected:
    void copy_back() override;
};
