/*
 * Appends the row built by new_dialog_buttons to layout and returns its two button pointers.
 */
#include "admin/ui/base/ok_cancel_buttons.h"

#include "admin/ui/base/dialog_buttons.h"

#include <QBoxLayout>

TOkCancelButtons add_ok_cancel_buttons(QDialog& dialog, QBoxLayout& layout) {
    TOkCancelButtons buttons;
    layout.addLayout(new_dialog_buttons(dialog, buttons.cancel, buttons.ok));
    return buttons;
}
