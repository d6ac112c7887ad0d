#include "admin/ui/links/frm_actionlist_zuordnung.h"

#include "admin/db/dm_action.h"
#include "admin/ui/base/layout_tab_order.h"
#include "admin/ui/base/ok_cancel_buttons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

Tfrm_actionlist_zuordnung::Tfrm_actionlist_zuordnung(TDM1& dm, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_actionlist_zuordnung"));
    setWindowTitle(QStringLiteral("Aktionsliste asuwählen"));
    follow_layout_tab_order(*this);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    cmb_bezeichnung = new QComboBox(this);
    cmb_bezeichnung->setObjectName(QStringLiteral("cmb_bezeichnung"));
    fields->addRow(QStringLiteral("Bezeichnung"), cmb_bezeichnung);
    chb_actionlist_aktiv = new QCheckBox(QStringLiteral("aktiv"), this);
    chb_actionlist_aktiv->setObjectName(QStringLiteral("chb_actionlist_aktiv"));
    fields->addRow(QString(), chb_actionlist_aktiv);
    layout->addLayout(fields);
    const TOkCancelButtons buttons = add_ok_cancel_buttons(*this, *layout);
    btn_ok = buttons.ok;
    btn_cancel = buttons.cancel;
    connect(btn_ok, &QPushButton::clicked, this, &Tfrm_actionlist_zuordnung::btn_okClick);
    connect(cmb_bezeichnung, &QComboBox::currentIndexChanged, this,
            [this](int index) { btn_ok->setEnabled(index >= 0); });

    for (const auto& [id, name] : get_db_actionlists(dm))
        cmb_bezeichnung->addItem(name, id);
    cmb_bezeichnung->setCurrentIndex(cmb_bezeichnung->count() > 0 ? 0 : -1);
    btn_ok->setEnabled(cmb_bezeichnung->currentIndex() >= 0);
}

void Tfrm_actionlist_zuordnung::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    chb_actionlist_aktiv->setChecked(aktiv);
    if (const int chosen = cmb_bezeichnung->findData(actionlistid); chosen >= 0)
        cmb_bezeichnung->setCurrentIndex(chosen);
}

void Tfrm_actionlist_zuordnung::btn_okClick() {
    if (cmb_bezeichnung->currentIndex() < 0)
        return;
    aktiv = chb_actionlist_aktiv->isChecked();
    actionlistid = cmb_bezeichnung->currentData().toInt();
    bezeichnung = cmb_bezeichnung->currentText();
    accept();
}
