/*
 * Builds the cancel and OK buttons of an editing dialog and hands both back through the reference
 * parameters.
 */
#include "admin/ui/base/dialog_buttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout* new_dialog_buttons(QDialog& dialog, QPushButton*& btn_cancel, QPushButton*& btn_ok) {
    btn_cancel = new QPushButton(QStringLiteral("abbrechen"), &dialog);
    btn_cancel->setObjectName(QStringLiteral("btn_cancel"));
    btn_ok = new QPushButton(QStringLiteral("übernehmen"), &dialog);
    btn_ok->setObjectName(QStringLiteral("btn_ok"));
    btn_ok->setDefault(true);
    // Only cancel is wired here; btn_ok's click is left for the caller to connect.
    QObject::connect(btn_cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(btn_cancel);
    row->addWidget(btn_ok);
    return row;
}
