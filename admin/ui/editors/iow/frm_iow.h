#pragma once
// "IOW-Zuordnung": an IO-Warrior input row (iow) or an output link (api_iow_out). The handler
// sets the record (and the devices offered), the dialog's first show puts it into the controls,
// and "übernehmen" copies the controls back and accepts. A list whose field holds a value none of
// its entries carries (a hold time of 1800, a device not attached now) opens without a selection,
// and "übernehmen" keeps that field's value.

#include "admin/db/unit_db_iow.h"
#include "admin/ui/base/record_dialog.h"

#include <QList>
#include <QStringList>

class QCheckBox;
class QComboBox;

class Tfrm_iow : public TRecordDialog<TIowData> {
    Q_OBJECT
public:
    explicit Tfrm_iow(QWidget* parent);

    // The serial numbers offered: the devices found at start.
    QStringList serialnumber_list;
    // The minimum-on list is enabled only for inputs.
    bool show_ondelay = false;

    QComboBox* cmb_iow_sn = nullptr;
    QComboBox* cmb_port = nullptr;
    QComboBox* cmb_dauer = nullptr;
    QComboBox* cmb_min_on = nullptr;
    QCheckBox* chb_iow_inverted = nullptr;
    QCheckBox* chb_iow_aktiv = nullptr;

    // The entries of the two time lists, in seconds: 55 hold times, 56 minimum-on times (1800 only
    // there).
    static QList<int> hold_times();
    static QList<int> min_on_times();

    void FormShow() override;

protected:
    void copy_back() override;

private:
    void FormCreate();
};
