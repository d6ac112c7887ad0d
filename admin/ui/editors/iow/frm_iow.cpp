/*
 * Builds the IO-Warrior dialog. The constructor adds the rows, fills both second lists from
 * times(), and then has FormCreate add the 32 pin names. FormShow copies the record into the
 * controls, and copy_back copies them back. Any list that has no selection leaves its stored field
 * as it was.
 */
#include "admin/ui/editors/iow/frm_iow.h"

#include "admin/ui/base/admin_helpers.h"
#include "admin/ui/base/value_list.h"

#include <QCheckBox>
#include <QComboBox>

namespace {

// Builds an ascending list: 0–10 (11 entries), 15–180 in steps of 15 (12), 240–1200 in steps of 60
// (17), an optional 1800, then 2400, 3600, 4800 and 7200 (4), 10800–43200 in steps of 3600 (10),
// and 86400 (1). That gives 55 entries, or 56 with 1800.
QList<int> times(bool with_1800) {
    QList<int> list;
    for (int s = 0; s <= 10; ++s)
        list << s;
    for (int s = 15; s <= 180; s += 15)
        list << s;
    for (int s = 240; s <= 1200; s += 60)
        list << s;
    if (with_1800)
        list << 1800;
    list << 2400 << 3600 << 4800 << 7200;
    for (int s = 10800; s <= 43200; s += 3600)
        list << s;
    list << 86400;
    return list;
}

void fill_seconds(QComboBox* box, const QList<int>& seconds) {
    for (const int s : seconds)
        add_value_item(*box, QString::number(s), s);
    // The list starts with nothing selected, so FormShow's select_value decides what is shown, and
    // a value the list does not carry stays unselected.
    box->setCurrentIndex(-1);
}

} // namespace

QList<int> Tfrm_iow::hold_times() {
    return times(false);
}

QList<int> Tfrm_iow::min_on_times() {
    return times(true);
}

Tfrm_iow::Tfrm_iow(QWidget* parent) : TRecordDialog(parent, "frm_iow", QStringLiteral("IOW-Zuordnung")) {
    cmb_iow_sn = add_row(QStringLiteral("Seriennummer"), new QComboBox, "cmb_iow_sn");
    cmb_port = add_row(QStringLiteral("Port"), new QComboBox, "cmb_port");
    cmb_dauer = add_row(QStringLiteral("Dauer in Sek."), new QComboBox, "cmb_dauer");
    cmb_min_on = add_row(QStringLiteral("min. ON in Sek."), new QComboBox, "cmb_min_on");
    chb_iow_inverted = add_row(QString(), new QCheckBox(QStringLiteral("invertiert")), "chb_iow_inverted");
    chb_iow_aktiv = add_row(QString(), new QCheckBox(QStringLiteral("aktiv")), "chb_iow_aktiv");
    add_buttons();
    fill_seconds(cmb_dauer, hold_times());
    fill_seconds(cmb_min_on, min_on_times());
    FormCreate();
}

void Tfrm_iow::FormCreate() {
    // The pin names come from iow_port_to_string. FormShow matches data.port against them by exact
    // text, so a stored port only shows when its text equals one of these names.
    for (int n = 0; n < 32; ++n)
        cmb_port->addItem(iow_port_to_string(n));
    cmb_port->setCurrentIndex(-1);
}

void Tfrm_iow::FormShow() {
    chb_iow_inverted->setChecked(data.invertiert);
    chb_iow_aktiv->setChecked(data.aktiv);
    // The device list is filled here rather than in the constructor because the handlers set
    // serialnumber_list only after the dialog is constructed.
    cmb_iow_sn->addItems(serialnumber_list);
    // findText returns -1 for a serial number that is not in the list, which leaves no selection.
    cmb_iow_sn->setCurrentIndex(cmb_iow_sn->findText(data.serialnumber, Qt::MatchExactly));
    select_value(*cmb_dauer, data.dauer);
    select_value(*cmb_min_on, data.ondelay);
    cmb_port->setCurrentIndex(cmb_port->findText(data.port, Qt::MatchExactly));
    // The list is only disabled, not hidden, so its stored value is still shown and still passes
    // through copy_back.
    cmb_min_on->setEnabled(show_ondelay);
}

void Tfrm_iow::copy_back() {
    data.dauer = value_or(*cmb_dauer, data.dauer);
    data.ondelay = value_or(*cmb_min_on, data.ondelay);
    // Port and serial number are overwritten only when an entry is selected.
    if (cmb_port->currentIndex() >= 0)
        data.port = cmb_port->currentText();
    data.aktiv = chb_iow_aktiv->isChecked();
    data.invertiert = chb_iow_inverted->isChecked();
    if (cmb_iow_sn->currentIndex() >= 0)
        data.serialnumber = cmb_iow_sn->currentText();
}
