#include "admin/ui/editors/iow/frm_iow.h"

#include "admin/ui/base/admin_helpers.h"
#include "admin/ui/base/dialog_buttons.h"
#include "admin/ui/base/layout_tab_order.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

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

QComboBox* drop_down(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(false);
    return box;
}

void fill_seconds(QComboBox* box, const QList<int>& seconds) {
    for (const int s : seconds)
        box->addItem(QString::number(s), s);
    box->setCurrentIndex(-1);
}

} // namespace

QList<int> Tfrm_iow::hold_times() {
    return times(false);
}

QList<int> Tfrm_iow::min_on_times() {
    return times(true);
}

Tfrm_iow::Tfrm_iow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_iow"));
    setWindowTitle(QStringLiteral("IOW-Zuordnung"));
    follow_layout_tab_order(*this);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    cmb_iow_sn = drop_down(this, "cmb_iow_sn");
    cmb_port = drop_down(this, "cmb_port");
    cmb_dauer = drop_down(this, "cmb_dauer");
    cmb_min_on = drop_down(this, "cmb_min_on");
    form->addRow(QStringLiteral("Seriennummer"), cmb_iow_sn);
    form->addRow(QStringLiteral("Port"), cmb_port);
    form->addRow(QStringLiteral("Dauer in Sek."), cmb_dauer);
    form->addRow(QStringLiteral("min. ON in Sek."), cmb_min_on);
    chb_iow_inverted = new QCheckBox(QStringLiteral("invertiert"), this);
    chb_iow_inverted->setObjectName(QStringLiteral("chb_iow_inverted"));
    chb_iow_aktiv = new QCheckBox(QStringLiteral("aktiv"), this);
    chb_iow_aktiv->setObjectName(QStringLiteral("chb_iow_aktiv"));
    form->addRow(chb_iow_inverted);
    form->addRow(chb_iow_aktiv);
    layout->addLayout(new_dialog_buttons(*this, btn_cancel, btn_ok));
    connect(btn_ok, &QPushButton::clicked, this, &Tfrm_iow::btn_okClick);
    fill_seconds(cmb_dauer, hold_times());
    fill_seconds(cmb_min_on, min_on_times());
    FormCreate();
}

void Tfrm_iow::FormCreate() {
    show_ondelay = false;
    for (int n = 0; n < 32; ++n)
        cmb_port->addItem(iow_port_to_string(n));
    cmb_port->setCurrentIndex(-1);
}

void Tfrm_iow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void Tfrm_iow::FormShow() {
    chb_iow_inverted->setChecked(invertiert);
    chb_iow_aktiv->setChecked(aktiv);
    cmb_iow_sn->addItems(serialnumber_list);
    cmb_iow_sn->setCurrentIndex(cmb_iow_sn->findText(serialnumber, Qt::MatchExactly));
    cmb_dauer->setCurrentIndex(cmb_dauer->findData(dauer));
    cmb_min_on->setCurrentIndex(cmb_min_on->findData(ondelay));
    cmb_port->setCurrentIndex(cmb_port->findText(port, Qt::MatchExactly));
    cmb_min_on->setEnabled(show_ondelay);
}

void Tfrm_iow::btn_okClick() {
    if (cmb_dauer->currentIndex() >= 0)
        dauer = cmb_dauer->currentData().toInt();
    if (cmb_min_on->currentIndex() >= 0)
        ondelay = cmb_min_on->currentData().toInt();
    if (cmb_port->currentIndex() >= 0)
        port = cmb_port->currentText();
    aktiv = chb_iow_aktiv->isChecked();
    invertiert = chb_iow_inverted->isChecked();
    if (cmb_iow_sn->currentIndex() >= 0)
        serialnumber = cmb_iow_sn->currentText();
    accept();
}
