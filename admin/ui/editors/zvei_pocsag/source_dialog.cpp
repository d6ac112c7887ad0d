/*
 * Implements the shared base of the ZVEI and POCSAG dialogs. The constructor makes the name edit
 * and both buttons and wires them. showEvent calls the subclass's FormShow before the base
 * handling. Subclasses add their own controls after this constructor returns.
 */
#include "admin/ui/editors/zvei_pocsag/source_dialog.h"

#include "admin/ui/base/layout_tab_order.h"

#include <QLineEdit>
#include <QPushButton>

TSourceDialog::TSourceDialog(QWidget* parent, const QString& name, const QString& caption) : QDialog(parent) {
    setObjectName(name);
    setWindowTitle(caption);
    // The window gets only a close box, with the fixed-size hint set.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    // The name and the buttons are made here, before the dialog's own controls: Tab follows the
    // layout, not this order.
    follow_layout_tab_order(*this);
    edt_bezeichnung = new QLineEdit(this);
    edt_bezeichnung->setObjectName(QStringLiteral("edt_bezeichnung"));
    btn_cancel = new QPushButton(QStringLiteral("abbrechen"), this);
    btn_cancel->setObjectName(QStringLiteral("btn_cancel"));
    btn_ok = new QPushButton(QStringLiteral("übernehmen"), this);
    btn_ok->setObjectName(QStringLiteral("btn_ok"));
    // As the default button, "übernehmen" is pressed by Enter in the dialog.
    btn_ok->setDefault(true);
    connect(btn_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // btn_okClick copies the controls back before accept, so the caller finds the edited fields
    // once exec returns.
    connect(btn_ok, &QPushButton::clicked, this, [this] {
        btn_okClick();
        accept();
    });
}

void TSourceDialog::showEvent(QShowEvent* event) {
    // FormShow runs before the base show handling on every show, so the controls are refilled from
    // the fields each time.
    FormShow();
    QDialog::showEvent(event);
}
