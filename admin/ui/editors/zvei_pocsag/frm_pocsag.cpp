#include "admin/ui/editors/zvei_pocsag/frm_pocsag.h"

#include "admin/ui/base/value_list.h"
#include "admin/ui/editors/zvei_pocsag/digit_lists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QComboBox* create_list(QWidget* parent, const char* name) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    return list;
}

// Entries whose value is their index.
void add_indexed(QComboBox& list, std::initializer_list<const char*> texts) {
    for (const char* text : texts)
        list.addItem(QString::fromLatin1(text), list.count());
}

} // namespace

Tfrm_pocsag::Tfrm_pocsag(QWidget* parent)
    : TSourceDialog(parent, QStringLiteral("frm_pocsag"), QStringLiteral("POCSAG")) {
    QHBoxLayout* digits = create_digit_lists(this, QStringLiteral("cmb_pocsag_"), cmb_pocsag);
    cmb_pocsag_sub = create_list(this, "cmb_pocsag_sub");
    // Stored as a digit, shown as a letter.
    cmb_pocsag_sub->addItem(QStringLiteral("*"), QStringLiteral("*"));
    for (int i = 0; i < 4; ++i)
        cmb_pocsag_sub->addItem(QString(QLatin1Char(char('a' + i))), QString::number(i));
    cmb_pocsag_expressalarm = create_list(this, "cmb_pocsag_expressalarm");
    add_indexed(*cmb_pocsag_expressalarm, {"NEIN", "Gruppen-RIC", "Text-RIC"});
    cmb_pocsag_sonderfall = create_list(this, "cmb_pocsag_sonderfall");
    add_indexed(*cmb_pocsag_sonderfall, {"NEIN", "Koordinaten"});
    edt_regex = new QLineEdit(this);
    edt_regex->setObjectName(QStringLiteral("edt_regex"));
    chb_pocsag_aktiv = new QCheckBox(this);
    chb_pocsag_aktiv->setObjectName(QStringLiteral("chb_pocsag_aktiv"));
    cmb_pocsag_check_intervall = create_list(this, "cmb_pocsag_check_intervall");
    cmb_pocsag_check_doppelalarm = create_list(this, "cmb_pocsag_check_doppelalarm");

    auto* grid = new QGridLayout(this);
    int row = 0;
    const auto add_row = [&](const QString& label, QWidget* control) {
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(control, row++, 1);
    };
    add_row(QStringLiteral("Bezeichnung"), edt_bezeichnung);
    grid->addWidget(new QLabel(QStringLiteral("RIC"), this), row, 0);
    grid->addLayout(digits, row++, 1);
    add_row(QStringLiteral("Sub-RIC"), cmb_pocsag_sub);
    add_row(QStringLiteral("ExpressAlarm"), cmb_pocsag_expressalarm);
    add_row(QStringLiteral("Sonderfall"), cmb_pocsag_sonderfall);
    add_row(QStringLiteral("Regular Expr."), edt_regex);
    add_row(QStringLiteral("Prüfintervall"), cmb_pocsag_check_intervall);
    add_row(QStringLiteral("Prüfdoppelalarm"), cmb_pocsag_check_doppelalarm);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("aktiv"), this));
    buttons->addWidget(chb_pocsag_aktiv);
    buttons->addStretch();
    buttons->addWidget(btn_cancel);
    buttons->addWidget(btn_ok);
    grid->addLayout(buttons, row, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    FormCreate();
}

void Tfrm_pocsag::FormCreate() {
    fill_check_interval_list(*cmb_pocsag_check_intervall);
    fill_check_retrywait_list(*cmb_pocsag_check_doppelalarm);
}

void Tfrm_pocsag::FormShow() {
    chb_pocsag_aktiv->setChecked(aktiv);
    edt_bezeichnung->setText(bezeichnung);
    edt_regex->setText(regex);
    show_digit_code(cmb_pocsag, ric);
    select_text_value(*cmb_pocsag_sub, sub);
    select_value(*cmb_pocsag_expressalarm, expressalarm);
    select_value(*cmb_pocsag_sonderfall, sonderfall);
    select_value(*cmb_pocsag_check_intervall, check_interval);
    select_value(*cmb_pocsag_check_doppelalarm, check_retrywait);
}

void Tfrm_pocsag::btn_okClick() {
    aktiv = chb_pocsag_aktiv->isChecked();
    bezeichnung = edt_bezeichnung->text();
    regex = edt_regex->text();
    ric = digit_code(cmb_pocsag).left(7);
    sub = text_value_or(*cmb_pocsag_sub, sub);
    expressalarm = value_or(*cmb_pocsag_expressalarm, expressalarm);
    sonderfall = value_or(*cmb_pocsag_sonderfall, sonderfall);
    check_interval = value_or(*cmb_pocsag_check_intervall, check_interval);
    check_retrywait = value_or(*cmb_pocsag_check_doppelalarm, check_retrywait);
}
