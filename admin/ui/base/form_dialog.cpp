#include "admin/ui/base/form_dialog.h"

#include <QShowEvent>

void TFormDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}
