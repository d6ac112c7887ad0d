/*
 * Builds the timer dialog and moves one TTimerData row into and out of its controls. The
 * constructor fills the time-out list from kTimeouts, with the seconds as item data. FormShow
 * selects the stored interval or falls back to the first entry, and copy_back stores the selected
 * seconds. The identifier is filtered and cut to 15 characters as in the telnet dialog.
 */
#include "admin/ui/editors/telnet_timer/frm_timer.h"

#include "admin/ui/base/value_list.h"
#include "admin/ui/editors/telnet_timer/identifier_filter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <array>
#include <utility>

namespace {

// Each caption goes with its length in seconds, which is what timerinterval stores; for example,
// "45 Minuten" is 45 × 60 = 2700.
constexpr std::array<std::pair<const char*, int>, 14> kTimeouts{{{"1 Minute", 60},
                                                                 {"2 Minuten", 120},
                                                                 {"3 Minuten", 180},
                                                                 {"4 Minuten", 240},
                                                                 {"5 Minuten", 300},
                                                                 {"10 Minuten", 600},
                                                                 {"15 Minuten", 900},
                                                                 {"20 Minuten", 1200},
                                                                 {"25 Minuten", 1500},
                                                                 {"30 Minuten", 1800},
                                                                 {"45 Minuten", 2700},
                                                                 {"60 Minuten", 3600},
                                                                 {"90 Minuten", 5400},
                                                                 {"2 Stunden", 7200}}};

} // namespace

Tfrm_timer::Tfrm_timer(QWidget* parent) : TRecordDialog(parent, "frm_timer", QStringLiteral("Timer")) {
    edt_bezeichnung = add_row(QStringLiteral("Bezeichnung"), new QLineEdit, "edt_bezeichnung");
    edt_identifier = add_row(QStringLiteral("Bezeichner"), new QLineEdit, "edt_identifier");
    TIdentifierFilter::attach(edt_identifier);
    cmb_interval = add_row(QStringLiteral("TimeOut"), new QComboBox, "cmb_interval");
    chb_timer_aktiv = add_row(QString(), new QCheckBox(QStringLiteral("aktiv")), "chb_timer_aktiv");
    // The regex field gets an uncaptioned row but is hidden, and FormShow and copy_back leave it
    // alone.
    edt_regex = add_row(QString(), new QLineEdit, "edt_regex");
    edt_regex->setVisible(false);
    add_buttons();
    // Items are added in array order, so index 0 is "1 Minute" with 60 seconds.
    for (const auto& [text, seconds] : kTimeouts)
        add_value_item(*cmb_interval, QString::fromUtf8(text), seconds);
}

void Tfrm_timer::FormShow() {
    edt_bezeichnung->setText(data.bezeichnung);
    edt_identifier->setText(data.identifier.left(TIdentifierFilter::kMaxLength));
    chb_timer_aktiv->setChecked(data.aktiv);
    // When select_value finds no item with the stored interval, for example 3000 seconds, index 0
    // is selected, and copy_back then stores 60.
    if (!select_value(*cmb_interval, data.timerinterval))
        cmb_interval->setCurrentIndex(0);
}

void Tfrm_timer::copy_back() {
    data.bezeichnung = edt_bezeichnung->text();
    data.identifier = edt_identifier->text().left(TIdentifierFilter::kMaxLength);
    data.aktiv = chb_timer_aktiv->isChecked();
    // If no item yields a value, the stored interval is kept.
    data.timerinterval = value_or(*cmb_interval, data.timerinterval);
}
