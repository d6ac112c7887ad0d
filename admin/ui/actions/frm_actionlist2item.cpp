#include "admin/ui/actions/frm_actionlist2item.h"

#include "admin/db/dm_action.h"
#include "admin/ui/base/ok_cancel_buttons.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

Tfrm_actionlist2item::Tfrm_actionlist2item(Tdm_action& dm_action, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_actionlist2item"));
    setWindowTitle(QStringLiteral("Aktion für Aktionsliste bearbeiten"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    cmb_actionitem = new QComboBox(this);
    cmb_actionitem->setObjectName(QStringLiteral("cmb_actionitem"));
    fields->addRow(QStringLiteral("Aktion"), cmb_actionitem);
    layout->addLayout(fields);
    const TOkCancelButtons buttons = add_ok_cancel_buttons(*this, *layout);
    btn_ok = buttons.ok;
    btn_cancel = buttons.cancel;
    connect(btn_ok, &QPushButton::clicked, this, &Tfrm_actionlist2item::btn_okClick);
    connect(cmb_actionitem, &QComboBox::currentIndexChanged, this,
            [this](int index) { btn_ok->setEnabled(index >= 0); });

    TDMQuery& items = dm_action.qry_actionitem;
    items.open();
    for (int row = 0; row < items.rowCount(); ++row)
        cmb_actionitem->addItem(items.value(row, QStringLiteral("BEZEICHNUNG")).toString(),
                                items.value(row, QStringLiteral("ID")).toInt());
    cmb_actionitem->setCurrentIndex(-1);
    btn_ok->setEnabled(false);
}

void Tfrm_actionlist2item::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    cmb_actionitem->setCurrentIndex(actionitemid <= 0 ? (cmb_actionitem->count() > 0 ? 0 : -1)
                                                      : cmb_actionitem->findData(actionitemid));
}

void Tfrm_actionlist2item::btn_okClick() {
    if (cmb_actionitem->currentIndex() < 0)
        return;
    actionitemid = cmb_actionitem->currentData().toInt();
    accept();
}
