#pragma once

#include "admin/ui/base/form_dialog.h"

#include <QString>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The dialog "FMS": one fms row (a vehicle code with its kind) in the public fields, copied into
// the controls when shown and back on "übernehmen". The eight code lists form the code.
class Tfrm_fms : public TFormDialog {
    Q_OBJECT
public:
    explicit Tfrm_fms(QWidget* parent);

    int fmsid = 0;
    QString kennung; // at most 8 characters
    QString issi;    // at most 8 characters
    QString bezeichnung;
    QString regex;
    int typ = 0;
    QString status;
    bool aktiv = false;
    bool is_editmode = false;
    int check_interval = 0;  // seconds
    int check_retrywait = 0; // seconds

    QLineEdit* edt_bezeichnung = nullptr;
    // cmb_kennung_1 to cmb_kennung_8.
    std::array<QComboBox*, 8> cmb_kennung{};
    QLineEdit* edt_issi = nullptr;
    QComboBox* cmb_fms_typ = nullptr;
    QLabel* lbl_regex = nullptr;
    QLineEdit* edt_regex = nullptr;
    QLabel* lbl_status = nullptr;
    QComboBox* cmb_fms_status = nullptr;
    QCheckBox* chb_pocsag_aktiv = nullptr;
    QComboBox* cmb_fms_check_intervall = nullptr;
    QComboBox* cmb_fms_check_doppelalarm = nullptr;
    QPushButton* btn_cancel = nullptr;
    QPushButton* btn_ok = nullptr;

    void FormCreate();
    void FormShow() override;
    void btn_okClick();

private:
    void update_typ_controls();
    int selected_typ() const;

    // The values as they came in, for lists that could select none of their entries.
    QString shown_kennung_;
    QString shown_status_;
    int shown_typ_ = 0;
};
