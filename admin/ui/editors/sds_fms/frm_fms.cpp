/*
 * Builds the FMS dialog: eight one-character code lists under their captions, the ISSI, a type
 * list that switches between the regex field and the status list, and the two test lists. FormShow
 * selects the stored values with the type list's signals blocked and then applies the type rule
 * once. After that, a user change of type applies the rule again through the connection. copy_back
 * rebuilds the code from the eight lists.
 */
#include "admin/ui/editors/sds_fms/frm_fms.h"

#include "admin/ui/base/value_list.h"
#include "admin/ui/editors/sds_fms/dialog_lists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <utility>

namespace {

// The length of the code, one character per list; the ISSI is capped at the same length.
constexpr int kCodeLength = 8;

} // namespace

Tfrm_fms::Tfrm_fms(QWidget* parent) : TRecordDialog<TFmsData>(parent, "frm_fms", QStringLiteral("FMS")) {
    edt_bezeichnung = add_row(QStringLiteral("Bezeichnung"), new QLineEdit, "edt_bezeichnung");

    // The code: 1 BOS, 2 country, 3 and 4 place, 5 to 8 vehicle, side by side under their captions.
    const std::pair<const char*, int> parts[] = {
        {"BOS-Kennung", 1}, {"Landeskennung", 1}, {"Ortskennung", 2}, {"Fahrzeugkennung", 4}};
    // The caption widths 1+1+2+4 add up to the eight code positions.
    auto* code = new QGridLayout;
    for (int i = 0; i < kCodeLength; ++i) {
        // The lists are named cmb_kennung_1 to cmb_kennung_8 and sit in grid row 1, column i.
        cmb_kennung[size_t(i)] =
            new_list(this, QStringLiteral("cmb_kennung_%1").arg(i + 1).toLatin1().constData());
        code->addWidget(cmb_kennung[size_t(i)], 1, i);
    }
    int column = 0;
    for (const auto& [caption, width] : parts) {
        // The captions fill row 0: BOS over column 0, country over column 1, place over columns
        // 2–3 and vehicle over columns 4–7.
        code->addWidget(new QLabel(QString::fromUtf8(caption), this), 0, column, 1, width);
        column += width;
    }
    // The whole code grid takes the next free row of the dialog and spans both of its columns.
    rows().addLayout(code, rows().rowCount(), 0, 1, 2);

    edt_issi = add_row(QStringLiteral("ISSI"), new QLineEdit, "edt_issi");
    edt_issi->setMaxLength(kCodeLength);
    cmb_fms_typ = add_row(QStringLiteral("Typ"), new QComboBox, "cmb_fms_typ");
    edt_regex = new QLineEdit;
    lbl_regex = add_caption_row(QStringLiteral("Regular Expr."), edt_regex, "edt_regex", "lbl_regex");
    cmb_fms_status = new QComboBox;
    lbl_status = add_caption_row(QStringLiteral("Status"), cmb_fms_status, "cmb_fms_status", "lbl_status");
    chb_pocsag_aktiv = add_row(QStringLiteral("aktiv"), new QCheckBox, "chb_pocsag_aktiv");
    cmb_fms_check_intervall =
        add_row(QStringLiteral("Prüfintervall"), new QComboBox, "cmb_fms_check_intervall");
    cmb_fms_check_doppelalarm =
        add_row(QStringLiteral("Prüfdoppelalarm"), new QComboBox, "cmb_fms_check_doppelalarm");
    add_buttons();

    // The rule for a type change does not need the new index; update_typ_controls reads the
    // selection itself.
    connect(cmb_fms_typ, &QComboBox::currentIndexChanged, this, &Tfrm_fms::update_typ_controls);
    FormCreate();
}

void Tfrm_fms::FormCreate() {
    const QStringList digits = hex_digit_texts();
    for (QComboBox* list : cmb_kennung) {
        fill_texts(*list, digits);
        // Every code position starts at "0".
        list->setCurrentIndex(0);
    }
    fill_check_interval_list(*cmb_fms_check_intervall);
    fill_check_retrywait_list(*cmb_fms_check_doppelalarm);
    // The display order differs from the values: text transmission is value 1 but appears last.
    cmb_fms_typ->addItem(QStringLiteral("Status Fzg-Update"), 0);
    cmb_fms_typ->addItem(QStringLiteral("Status Alarm-Auslösung"), 2);
    cmb_fms_typ->addItem(QStringLiteral("Textübertragung"), 1);
    // "*" comes first, so index 0 is the entry that update_typ_controls selects for the text type.
    fill_texts(*cmb_fms_status, QStringList{QStringLiteral("*")} + digits);
}

void Tfrm_fms::FormShow() {
    // Selecting the stored entries is no change of the user's: the type's rule runs once, below.
    const QSignalBlocker blocker(cmb_fms_typ);
    chb_pocsag_aktiv->setChecked(data.aktiv);
    edt_bezeichnung->setText(data.bezeichnung);
    edt_issi->setText(data.issi);
    edt_regex->setText(data.regex);
    for (int i = 0; i < kCodeLength; ++i)
        select_text_value(*cmb_kennung[size_t(i)], data.kennung.mid(i, 1));
    select_value(*cmb_fms_typ, data.typ);
    select_text_value(*cmb_fms_status, data.status);
    // This has to run after the status is selected, because for the text type it replaces the
    // status with "*" and for the other types it clears the regex.
    update_typ_controls();
    select_value(*cmb_fms_check_intervall, data.check_interval);
    select_value(*cmb_fms_check_doppelalarm, data.check_retrywait);
    // The type can only be chosen for a new record.
    cmb_fms_typ->setEnabled(!is_editmode);
}

int Tfrm_fms::selected_typ() const {
    // When no type entry is selected, this falls back to the stored type.
    return value_or(*cmb_fms_typ, data.typ);
}

void Tfrm_fms::update_typ_controls() {
    // Value 1 is "Textübertragung": that type shows the regex field and hides the status list, and
    // every other type does the reverse.
    const bool text = selected_typ() == 1;
    if (text)
        cmb_fms_status->setCurrentIndex(0);
    else
        edt_regex->clear();
    lbl_status->setVisible(!text);
    cmb_fms_status->setVisible(!text);
    lbl_regex->setVisible(text);
    edt_regex->setVisible(text);
}

void Tfrm_fms::copy_back() {
    data.aktiv = chb_pocsag_aktiv->isChecked();
    data.bezeichnung = edt_bezeichnung->text();
    QString code;
    // Each position takes its selected character, or keeps the stored one when its list has no
    // selection.
    for (int i = 0; i < kCodeLength; ++i)
        code += text_value_or(*cmb_kennung[size_t(i)], data.kennung.mid(i, 1));
    // The result is capped at eight characters.
    data.kennung = code.left(kCodeLength);
    // The ISSI is stored with surrounding spaces removed and cut to eight characters.
    data.issi = edt_issi->text().trimmed().left(kCodeLength);
    data.typ = selected_typ();
    data.status = text_value_or(*cmb_fms_status, data.status);
    // For a type other than text the hidden regex field was cleared by update_typ_controls, so an
    // empty regex is written.
    data.regex = edt_regex->text();
    data.check_interval = value_or(*cmb_fms_check_intervall, data.check_interval);
    data.check_retrywait = value_or(*cmb_fms_check_doppelalarm, data.check_retrywait);
}
