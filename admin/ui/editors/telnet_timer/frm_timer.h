#pragma once

#include "admin/db/unit_db_timer.h"
#include "admin/ui/base/record_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// "Timer": one timer keyword row (its identifier at most 15 letters and digits) with its time-out.
class Tfrm_timer : public TRecordDialog<TTimerData> {
    Q_OBJECT
public:
    // FormCreate: fills the time-out list ("1 Minute" 60 ... "2 Stunden" 7200, 14 items).
    explicit Tfrm_timer(QWidget* parent);

    QLineEdit* edt_bezeichnung = nullptr;
    QLineEdit* edt_identifier = nullptr;
    QComboBox* cmb_interval = nullptr;
    QCheckBox* chb_timer_aktiv = nullptr;
    QLineEdit* edt_regex = nullptr; // invisible

    // A time-out the list does not offer shows "1 Minute", which "übernehmen" then stores; a stored
    // identifier shows its first 15 characters.
    void FormShow() override;

protected:
    void copy_back() override;
};
