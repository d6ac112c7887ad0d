#pragma once

#include "admin/ui/base/row_dialog.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;

// "Timer": one timer keyword row with its time-out.
class Tfrm_timer : public TRowDialog {
    Q_OBJECT
public:
    // FormCreate: fills the time-out list ("1 Minute" 60 ... "2 Stunden" 7200, 14 items).
    explicit Tfrm_timer(QWidget* parent);

    int timerid = 0;
    QString identifier; // at most 15 letters and digits
    QString bezeichnung;
    QString regex;         // shown nowhere, stored nowhere
    int timerinterval = 0; // seconds
    bool aktiv = false;

    QLineEdit* edt_bezeichnung = nullptr;
    QLineEdit* edt_identifier = nullptr;
    QComboBox* cmb_interval = nullptr;
    QCheckBox* chb_timer_aktiv = nullptr;
    QLineEdit* edt_regex = nullptr; // invisible

    // A time-out the list does not offer shows "1 Minute", which "übernehmen" then stores.
    void FormShow() override;

protected:
    void copy_back() override;
};
