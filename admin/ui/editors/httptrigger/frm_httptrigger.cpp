/*
 * Edits one HTTP trigger row: its name, a two-digit port, the active flag, and the check interval
 * and repeat wait in seconds. The port is kept as text, while the two time lists are kept by
 * value.
 */
#include "admin/ui/editors/httptrigger/frm_httptrigger.h"

#include "admin/ui/base/value_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

Tfrm_httptrigger::Tfrm_httptrigger(QWidget* parent)
    : TRecordDialog(parent, "frm_httptrigger", QStringLiteral("HTTP-Trigger")) {
    edt_bezeichnung = add_row(QStringLiteral("Bezeichnung"), new QLineEdit, "edt_bezeichnung");
    cmb_port = add_row(QStringLiteral("Port"), new QComboBox, "cmb_port");
    chb_httptrigger_aktiv =
        add_row(QString(), new QCheckBox(QStringLiteral("aktiv")), "chb_httptrigger_aktiv");
    cmb_pocsag_check_intervall =
        add_row(QStringLiteral("Prüfintervall"), new QComboBox, "cmb_pocsag_check_intervall");
    cmb_pocsag_check_doppelalarm =
        add_row(QStringLiteral("Prüfdoppelalarm"), new QComboBox, "cmb_pocsag_check_doppelalarm");
    add_buttons();
    // Port items run from "00" to "99". The argument is padded with '0' to width 2, so 5 becomes
    // "05".
    for (int n = 0; n <= 99; ++n)
        cmb_port->addItem(QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')));
    fill_check_interval_list(*cmb_pocsag_check_intervall);
    fill_check_retrywait_list(*cmb_pocsag_check_doppelalarm);
}

void Tfrm_httptrigger::FormShow() {
    edt_bezeichnung->setText(data.bezeichnung);
    const int port = cmb_port->findText(data.port);
    // A port text the list lacks selects "00" instead of leaving no selection, so copy_back then
    // stores "00".
    cmb_port->setCurrentIndex(port >= 0 ? port : 0);
    chb_httptrigger_aktiv->setChecked(data.aktiv);
    select_value(*cmb_pocsag_check_intervall, data.check_interval);
    select_value(*cmb_pocsag_check_doppelalarm, data.check_retrywait);
}

void Tfrm_httptrigger::copy_back() {
    data.bezeichnung = edt_bezeichnung->text();
    // left(2) keeps at most two characters; with these fixed items it is the whole text.
    data.port = cmb_port->currentText().left(2);
    data.aktiv = chb_httptrigger_aktiv->isChecked();
    // An interval the list lacks leaves no selection and is kept as stored. For example, 90
    // seconds is not a multiple of 60, so it matches no item and stays 90.
    data.check_interval = value_or(*cmb_pocsag_check_intervall, data.check_interval);
    data.check_retrywait = value_or(*cmb_pocsag_check_doppelalarm, data.check_retrywait);
}
