#include "admin/ui/editors/zvei_pocsag/frm_zvei.h"

#include "admin/ui/base/value_list.h"
#include "admin/ui/editors/zvei_pocsag/digit_lists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Tfrm_zvei::Tfrm_zvei(QWidget* parent)
    : TSourceDialog(parent, QStringLiteral("frm_zvei"), QStringLiteral("ZVEI")) {
    QHBoxLayout* digits = create_digit_lists(this, QStringLiteral("cmb_zvei_"), cmb_zvei);
    cmb_zvei_sirene = new QComboBox(this);
    cmb_zvei_sirene->setObjectName(QStringLiteral("cmb_zvei_sirene"));
    for (const char* tone : {"*", "0", "1", "2", "3", "4", "5"})
        cmb_zvei_sirene->addItem(QString::fromLatin1(tone), QString::fromLatin1(tone));
    chb_zvei_aktiv = new QCheckBox(this);
    chb_zvei_aktiv->setObjectName(QStringLiteral("chb_zvei_aktiv"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Bezeichnung"), this), 0, 0);
    grid->addWidget(edt_bezeichnung, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("ZVEI"), this), 1, 0);
    grid->addLayout(digits, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Sirene"), this), 2, 0);
    grid->addWidget(cmb_zvei_sirene, 2, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("aktiv"), this), 3, 0);
    grid->addWidget(chb_zvei_aktiv, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn_cancel);
    buttons->addWidget(btn_ok);
    grid->addLayout(buttons, 4, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

void Tfrm_zvei::FormShow() {
    chb_zvei_aktiv->setChecked(aktiv);
    edt_bezeichnung->setText(bezeichnung);
    show_digit_code(cmb_zvei, zvei);
    select_text_value(*cmb_zvei_sirene, zvei_sirene);
}

void Tfrm_zvei::btn_okClick() {
    aktiv = chb_zvei_aktiv->isChecked();
    bezeichnung = edt_bezeichnung->text();
    zvei = digit_code(cmb_zvei).left(5);
    // A stored tone that no entry carries stays as it was.
    zvei_sirene = text_value_or(*cmb_zvei_sirene, zvei_sirene).left(1);
}
