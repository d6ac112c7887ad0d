#pragma once

#include "admin/ui/base/row_dialog.h"

#include <QString>

class QCheckBox;
class QLineEdit;

// "TELNET": one telnet keyword row.
class Tfrm_telnet : public TRowDialog {
    Q_OBJECT
public:
    explicit Tfrm_telnet(QWidget* parent);

    int telnetid = 0;
    QString identifier; // at most 15 letters and digits
    QString bezeichnung;
    QString regex;
    bool aktiv = false;

    QLineEdit* edt_bezeichnung = nullptr;
    QLineEdit* edt_identifier = nullptr;
    QLineEdit* edt_regex = nullptr;
    QCheckBox* chb_telnet_aktiv = nullptr;

    void FormShow() override;

protected:
    void copy_back() override;
};
