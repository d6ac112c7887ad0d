/*
 * Builds the POCSAG dialog and moves one TPocsagData between its controls and `data`. The
 * constructor fills every list once. FormShow selects each list's entry by its stored value, and
 * copy_back reads the selections back, falling back to the stored value where a list has no
 * selection.
 */
#include "admin/ui/editors/zvei_pocsag/frm_pocsag.h"

#include "admin/ui/base/value_list.h"
#include "admin/ui/editors/zvei_pocsag/digit_lists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

// Entries whose value is their index.
void add_indexed(QComboBox& list, std::initializer_list<const char*> texts) {
    // Each item's data is the count before it is added: NEIN is 0, Gruppen-RIC 1 and Text-RIC 2.
    for (const char* text : texts)
        list.addItem(QString::fromLatin1(text), list.count());
}

} // namespace

Tfrm_pocsag::Tfrm_pocsag(QWidget* parent) : TRecordDialog(parent, "frm_pocsag", QStringLiteral("POCSAG")) {
    edt_bezeichnung = add_row(QStringLiteral("Bezeichnung"), new QLineEdit, "edt_bezeichnung");
    // The seven created lists are written into cmb_pocsag through the span, in order.
    add_digit_row(rows(), this, QStringLiteral("RIC"), QStringLiteral("cmb_pocsag_"), cmb_pocsag);
    cmb_pocsag_sub = add_row(QStringLiteral("Sub-RIC"), new QComboBox, "cmb_pocsag_sub");
    // Stored as a digit, shown as a letter.
    cmb_pocsag_sub->addItem(QStringLiteral("*"), QStringLiteral("*"));
    // Item i shows 'a'+i and stores the number i: a→"0", b→"1", c→"2", d→"3".
    for (int i = 0; i < 4; ++i)
        cmb_pocsag_sub->addItem(QString(QLatin1Char(char('a' + i))), QString::number(i));
    cmb_pocsag_expressalarm =
        add_row(QStringLiteral("ExpressAlarm"), new QComboBox, "cmb_pocsag_expressalarm");
    add_indexed(*cmb_pocsag_expressalarm, {"NEIN", "Gruppen-RIC", "Text-RIC"});
    cmb_pocsag_sonderfall = add_row(QStringLiteral("Sonderfall"), new QComboBox, "cmb_pocsag_sonderfall");
    add_indexed(*cmb_pocsag_sonderfall, {"NEIN", "Koordinaten"});
    edt_regex = add_row(QStringLiteral("Regular Expr."), new QLineEdit, "edt_regex");
    cmb_pocsag_check_intervall =
        add_row(QStringLiteral("Prüfintervall"), new QComboBox, "cmb_pocsag_check_intervall");
    fill_check_interval_list(*cmb_pocsag_check_intervall);
    cmb_pocsag_check_doppelalarm =
        add_row(QStringLiteral("Prüfdoppelalarm"), new QComboBox, "cmb_pocsag_check_doppelalarm");
    fill_check_retrywait_list(*cmb_pocsag_check_doppelalarm);
    chb_pocsag_aktiv = add_row(QStringLiteral("aktiv"), new QCheckBox, "chb_pocsag_aktiv");
    add_buttons();
}

void Tfrm_pocsag::FormShow() {
    chb_pocsag_aktiv->setChecked(data.aktiv);
    edt_bezeichnung->setText(data.bezeichnung);
    edt_regex->setText(data.regex);
    // A stored RIC shorter than seven characters gets an empty text for the trailing lists.
    show_digit_code(cmb_pocsag, data.ric);
    select_text_value(*cmb_pocsag_sub, data.sub);
    select_value(*cmb_pocsag_expressalarm, data.expressalarm);
    select_value(*cmb_pocsag_sonderfall, data.sonderfall);
    select_value(*cmb_pocsag_check_intervall, data.check_interval);
    select_value(*cmb_pocsag_check_doppelalarm, data.check_retrywait);
}

void Tfrm_pocsag::copy_back() {
    data.aktiv = chb_pocsag_aktiv->isChecked();
    data.bezeichnung = edt_bezeichnung->text();
    data.regex = edt_regex->text();
    // With seven lists, digit_code gives at most seven characters, and left(7) caps it regardless.
    // A list without a selection makes the RIC shorter.
    data.ric = digit_code(cmb_pocsag).left(7);
    // The sub-address keeps its stored value when no entry was selected.
    data.sub = text_value_or(*cmb_pocsag_sub, data.sub);
    data.expressalarm = value_or(*cmb_pocsag_expressalarm, data.expressalarm);
    data.sonderfall = value_or(*cmb_pocsag_sonderfall, data.sonderfall);
    data.check_interval = value_or(*cmb_pocsag_check_intervall, data.check_interval);
    data.check_retrywait = value_or(*cmb_pocsag_check_doppelalarm, data.check_retrywait);
}
