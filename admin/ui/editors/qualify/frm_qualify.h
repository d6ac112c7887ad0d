#pragma once

#include "admin/ui/base/row_dialog.h"

#include <QString>

class QCheckBox;
class QLineEdit;

// "Überwachung": the name and the switch of one qualify row.
class Tfrm_qualify : public TRowDialog {
    Q_OBJECT
public:
    explicit Tfrm_qualify(QWidget* parent);

    int qualifyid = 0;
    QString bezeichnung;
    bool aktiv = false;

    QLineEdit* edt_bezeichnung = nullptr;
    QCheckBox* chb_qualify_aktiv = nullptr;

    void FormShow() override;

protected:
    void copy_back() override;
};
