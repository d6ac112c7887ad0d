/*
 * Builds the small row dialogs: labelled rows counted by row_count_, a button row added last, and
 * FormShow run at every show the program itself triggers.
 */
#include "admin/ui/base/row_dialog.h"

#include "admin/ui/base/dialog_buttons.h"
#include "admin/ui/base/layout_tab_order.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

// Unlike TRecordDialogBase, this window keeps the system menu and has no fixed-size hint.
TRowDialog::TRowDialog(QWidget* parent, const QString& caption)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(caption);
    setModal(true);
    follow_layout_tab_order(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    rows_ = new QGridLayout;
    layout->addLayout(rows_);
}

void TRowDialog::place_row(const QString& label, QWidget* control, const QString& name) {
    control->setParent(this);
    control->setObjectName(name);
    if (!label.isEmpty()) {
        auto* caption = new QLabel(label, this);
        caption->setBuddy(control);
        rows_->addWidget(caption, row_count_, 0);
    }
    rows_->addWidget(control, row_count_, 1);
    ++row_count_;
}

void TRowDialog::add_buttons() {
    // The static_cast relies on the constructor having installed a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->addLayout(new_dialog_buttons(*this, btn_cancel, btn_ok));
    connect(btn_ok, &QPushButton::clicked, this, &TRowDialog::btn_okClick);
}

void TRowDialog::btn_okClick() {
    // There is no check or store step here: the fields are copied and the dialog closes with OK.
    copy_back();
    accept();
}

void TRowDialog::showEvent(QShowEvent* event) {
    // There is no once-only guard: each exec refills the controls from the fields, before the base
    // handler runs.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}
