/*
 * Fills the link dialog's list of action lists from the database and maps the chosen list and the
 * active flag into and out of data.
 */
#include "admin/ui/links/frm_actionlist_zuordnung.h"

#include "admin/db/dm_action.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

Tfrm_actionlist_zuordnung::Tfrm_actionlist_zuordnung(TDM1& dm, QWidget* parent)
    : TRecordDialog(parent, "frm_actionlist_zuordnung", QStringLiteral("Aktionsliste asuwählen")) {
    cmb_bezeichnung = add_row(QStringLiteral("Bezeichnung"), new QComboBox, "cmb_bezeichnung");
    chb_actionlist_aktiv = add_row(QString(), new QCheckBox(QStringLiteral("aktiv")), "chb_actionlist_aktiv");
    add_buttons();
    // Connected before filling, so the first addItem already enables OK; the explicit call after
    // filling covers an empty list, where no signal fires.
    connect(cmb_bezeichnung, &QComboBox::currentIndexChanged, this,
            [this](int index) { btn_ok->setEnabled(index >= 0); });

    for (const auto& [id, name] : get_db_actionlists(dm))
        cmb_bezeichnung->addItem(name, id);
    cmb_bezeichnung->setCurrentIndex(cmb_bezeichnung->count() > 0 ? 0 : -1);
    btn_ok->setEnabled(cmb_bezeichnung->currentIndex() >= 0);
}

void Tfrm_actionlist_zuordnung::FormShow() {
    chb_actionlist_aktiv->setChecked(data.aktiv);
    // An ID that is not in the list keeps the first entry selected.
    if (const int chosen = cmb_bezeichnung->findData(data.actionlistid); chosen >= 0)
        cmb_bezeichnung->setCurrentIndex(chosen);
}

QString Tfrm_actionlist_zuordnung::bezeichnung() const {
    return cmb_bezeichnung->currentText();
}

bool Tfrm_actionlist_zuordnung::accept_typed() {
    return cmb_bezeichnung->currentIndex() >= 0;
}

void Tfrm_actionlist_zuordnung::copy_back() {
    data.aktiv = chb_actionlist_aktiv->isChecked();
    // The ID is the item data added while filling.
    data.actionlistid = cmb_bezeichnung->currentData().toInt();
}
