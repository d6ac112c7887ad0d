#pragma once

#include "admin/db/unit_db_telnet.h"
#include "admin/ui/base/record_dialog.h"

class QCheckBox;
class QLineEdit;

// "TELNET": one telnet keyword row; its identifier at most 15 letters and digits.
class Tfrm_telnet : public TRecordDialog<TTelnetData> {
    Q_OBJECT
public:
    explicit Tfrm_telnet(QWidget* parent);

    QLineEdit* edt_bezeichnung = nullptr;
    QLineEdit* edt_identifier = nullptr;
    QLineEdit* edt_regex = nullptr;
    QCheckBox* chb_telnet_aktiv = nullptr;

    // A stored identifier shows its first 15 characters.
    void FormShow() override;

protected:
    void copy_back() override;
};
