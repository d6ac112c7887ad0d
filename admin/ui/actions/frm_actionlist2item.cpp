/*
 * Lets the operator pick which action item stands at a list position. The constructor fills the
 * combo box from the item query, FormShow selects the stored item, and copy_back stores the chosen
 * entry's ID.
 */
#include "admin/ui/actions/frm_actionlist2item.h"

#include "admin/db/dm_action.h"
#include "admin/ui/base/value_list.h"

#include <QComboBox>
#include <QPushButton>

Tfrm_actionlist2item::Tfrm_actionlist2item(Tdm_action& dm_action, QWidget* parent)
    : TRecordDialog(parent, "frm_actionlist2item", QStringLiteral("Aktion für Aktionsliste bearbeiten")) {
    cmb_actionitem = add_row(QStringLiteral("Aktion"), new QComboBox, "cmb_actionitem");
    add_buttons();
    // The OK button follows the selection, so it turns off whenever the list shows no entry.
    connect(cmb_actionitem, &QComboBox::currentIndexChanged, this,
            [this](int index) { btn_ok->setEnabled(index >= 0); });

    TDMQuery& items = dm_action.qry_actionitem;
    items.open();
    for (int row = 0; row < items.rowCount(); ++row)
        cmb_actionitem->addItem(items.value(row, QStringLiteral("BEZEICHNUNG")).toString(),
                                items.value(row, QStringLiteral("ID")).toInt());
    // Adding the first entry selects it, so the selection is cleared again. With no entries no
    // signal fires, hence the explicit disable below.
    cmb_actionitem->setCurrentIndex(-1);
    btn_ok->setEnabled(false);
}

void Tfrm_actionlist2item::FormShow() {
    // An ID of 0 or less picks the first entry, or none when the list is empty.
    if (data.actionitemid > 0)
        select_value(*cmb_actionitem, data.actionitemid);
    else
        cmb_actionitem->setCurrentIndex(cmb_actionitem->count() > 0 ? 0 : -1);
}

bool Tfrm_actionlist2item::accept_typed() {
    return cmb_actionitem->currentIndex() >= 0;
}

void Tfrm_actionlist2item::copy_back() {
    // The ID was stored as the entry's item data when the list was filled.
    data.actionitemid = cmb_actionitem->currentData().toInt();
}
