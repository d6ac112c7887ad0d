#pragma once
// "IOW-Zuordnung": an IO-Warrior input row (iow) or an output link (api_iow_out). The handler
// fills the public fields, the dialog shows them when it is shown, and "übernehmen" copies the
// controls back and accepts. A list whose field holds a value none of its entries carries (a hold
// time of 1800, a device not attached now) opens without a selection, and "übernehmen" keeps
// that field's value.

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QPushButton;

class Tfrm_iow : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_iow(QWidget* parent);

    int iowid = 0;
    QString bezeichnung;
    QString port;
    int dauer = 0;
    int ondelay = 0;
    // The serial numbers offered: the devices found at start.
    QStringList serialnumber_list;
    QString serialnumber;
    bool invertiert = false;
    bool aktiv = false;
    // The minimum-on list is enabled only for inputs.
    bool show_ondelay = false;

    QComboBox* cmb_iow_sn = nullptr;
    QComboBox* cmb_port = nullptr;
    QComboBox* cmb_dauer = nullptr;
    QComboBox* cmb_min_on = nullptr;
    QCheckBox* chb_iow_inverted = nullptr;
    QCheckBox* chb_iow_aktiv = nullptr;
    QPushButton* btn_cancel = nullptr;
    QPushButton* btn_ok = nullptr;

    // The entries of the two time lists, in seconds: 55 hold times, 56 minimum-on times (1800 only
    // there).
    static QList<int> hold_times();
    static QList<int> min_on_times();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void btn_okClick();
};
