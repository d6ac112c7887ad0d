/*
 * Calls FormShow on every show the program itself triggers.
 */
#include "admin/ui/base/form_dialog.h"

#include "admin/ui/base/layout_tab_order.h"

#include <QShowEvent>

TFormDialog::TFormDialog(QWidget* parent) : QDialog(parent) {
    follow_layout_tab_order(*this);
}

void TFormDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Window-system shows, such as an un-minimize, are spontaneous and skipped.
    if (!event->spontaneous())
        FormShow();
}
