#include "admin/ui/editors/sds_fms/frm_fms.h"

#include "admin/ui/base/dialog_buttons.h"
#include "admin/ui/editors/sds_fms/dialog_lists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <utility>

namespace {

constexpr int kCodeLength = 8;

} // namespace

Tfrm_fms::Tfrm_fms(QWidget* parent) : TFormDialog(parent) {
    setObjectName(QStringLiteral("frm_fms"));
    setWindowTitle(QStringLiteral("FMS"));
    auto* grid = new QGridLayout(this);
    edt_bezeichnung = new_edit(this, "edt_bezeichnung");
    add_row(*grid, QStringLiteral("Bezeichnung"), edt_bezeichnung);

    // The code: 1 BOS, 2 country, 3 and 4 place, 5 to 8 vehicle, side by side under their captions.
    const std::pair<const char*, int> parts[] = {
        {"BOS-Kennung", 1}, {"Landeskennung", 1}, {"Ortskennung", 2}, {"Fahrzeugkennung", 4}};
    auto* code = new QGridLayout;
    for (int i = 0; i < kCodeLength; ++i) {
        cmb_kennung[size_t(i)] =
            new_list(this, QStringLiteral("cmb_kennung_%1").arg(i + 1).toLatin1().constData());
        code->addWidget(cmb_kennung[size_t(i)], 1, i);
    }
    int column = 0;
    for (const auto& [caption, width] : parts) {
        code->addWidget(new QLabel(QString::fromUtf8(caption), this), 0, column, 1, width);
        column += width;
    }
    grid->addLayout(code, grid->rowCount(), 0, 1, 2);

    edt_issi = new_edit(this, "edt_issi");
    edt_issi->setMaxLength(kCodeLength);
    add_row(*grid, QStringLiteral("ISSI"), edt_issi);
    cmb_fms_typ = new_list(this, "cmb_fms_typ");
    add_row(*grid, QStringLiteral("Typ"), cmb_fms_typ);
    edt_regex = new_edit(this, "edt_regex");
    lbl_regex = add_row(*grid, QStringLiteral("Regular Expr."), edt_regex, "lbl_regex");
    cmb_fms_status = new_list(this, "cmb_fms_status");
    lbl_status = add_row(*grid, QStringLiteral("Status"), cmb_fms_status, "lbl_status");
    chb_pocsag_aktiv = new QCheckBox(this);
    chb_pocsag_aktiv->setObjectName(QStringLiteral("chb_pocsag_aktiv"));
    add_row(*grid, QStringLiteral("aktiv"), chb_pocsag_aktiv);
    cmb_fms_check_intervall = new_list(this, "cmb_fms_check_intervall");
    add_row(*grid, QStringLiteral("Prüfintervall"), cmb_fms_check_intervall);
    cmb_fms_check_doppelalarm = new_list(this, "cmb_fms_check_doppelalarm");
    add_row(*grid, QStringLiteral("Prüfdoppelalarm"), cmb_fms_check_doppelalarm);

    QHBoxLayout* buttons = new_dialog_buttons(*this, btn_cancel, btn_ok);
    grid->addLayout(buttons, grid->rowCount(), 0, 1, 2);
    grid->setRowStretch(grid->rowCount(), 1);
    // Its size, but never below what the captions over the code lists need.
    setFixedSize(QSize(396, 393).expandedTo(minimumSizeHint()));

    connect(btn_ok, &QPushButton::clicked, this, &Tfrm_fms::btn_okClick);
    connect(cmb_fms_typ, &QComboBox::currentIndexChanged, this, &Tfrm_fms::update_typ_controls);
    FormCreate();
}

void Tfrm_fms::FormCreate() {
    const QStringList digits = hex_digit_texts();
    for (QComboBox* list : cmb_kennung) {
        fill_texts(*list, digits);
        list->setCurrentIndex(0);
    }
    fill_interval_list(*cmb_fms_check_intervall, false);
    fill_interval_list(*cmb_fms_check_doppelalarm, true);
    cmb_fms_typ->addItem(QStringLiteral("Status Fzg-Update"), 0);
    cmb_fms_typ->addItem(QStringLiteral("Status Alarm-Auslösung"), 2);
    cmb_fms_typ->addItem(QStringLiteral("Textübertragung"), 1);
    fill_texts(*cmb_fms_status, QStringList{QStringLiteral("*")} + digits);
}

void Tfrm_fms::FormShow() {
    shown_kennung_ = kennung;
    shown_status_ = status;
    shown_typ_ = typ;
    // Selecting the stored entries is no change of the user's: the type's rule runs once, below.
    const QSignalBlocker blocker(cmb_fms_typ);
    chb_pocsag_aktiv->setChecked(aktiv);
    edt_bezeichnung->setText(bezeichnung);
    edt_issi->setText(issi);
    edt_regex->setText(regex);
    for (int i = 0; i < kCodeLength; ++i)
        select_value(*cmb_kennung[size_t(i)], kennung.mid(i, 1));
    select_value(*cmb_fms_typ, typ);
    select_value(*cmb_fms_status, status);
    update_typ_controls();
    select_value(*cmb_fms_check_intervall, check_interval);
    select_value(*cmb_fms_check_doppelalarm, check_retrywait);
    cmb_fms_typ->setEnabled(!is_editmode);
}

int Tfrm_fms::selected_typ() const {
    return selected_int_value(*cmb_fms_typ, shown_typ_);
}

void Tfrm_fms::update_typ_controls() {
    const bool text = selected_typ() == 1;
    if (text) {
        status = QStringLiteral("0");
        cmb_fms_status->setCurrentIndex(0);
    } else {
        status = QStringLiteral("*");
        regex.clear();
        edt_regex->clear();
    }
    lbl_status->setVisible(!text);
    cmb_fms_status->setVisible(!text);
    lbl_regex->setVisible(text);
    edt_regex->setVisible(text);
}

void Tfrm_fms::btn_okClick() {
    aktiv = chb_pocsag_aktiv->isChecked();
    bezeichnung = edt_bezeichnung->text();
    QString code;
    for (int i = 0; i < kCodeLength; ++i)
        code += selected_text_value(*cmb_kennung[size_t(i)], shown_kennung_.mid(i, 1));
    kennung = code.left(kCodeLength);
    issi = edt_issi->text().trimmed().left(kCodeLength);
    typ = selected_typ();
    status = selected_text_value(*cmb_fms_status, shown_status_);
    regex = edt_regex->text();
    check_interval = selected_int_value(*cmb_fms_check_intervall, check_interval);
    check_retrywait = selected_int_value(*cmb_fms_check_doppelalarm, check_retrywait);
    accept();
}
