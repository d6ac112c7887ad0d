#include "admin/ui/base/ok_cancel_buttons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

TOkCancelButtons add_ok_cancel_buttons(QDialog& dialog, QBoxLayout& layout) {
    TOkCancelButtons buttons;
    buttons.cancel = new QPushButton(QStringLiteral("abbrechen"), &dialog);
    buttons.cancel->setObjectName(QStringLiteral("btn_cancel"));
    buttons.ok = new QPushButton(QStringLiteral("übernehmen"), &dialog);
    buttons.ok->setObjectName(QStringLiteral("btn_ok"));
    buttons.ok->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(buttons.cancel);
    row->addWidget(buttons.ok);
    layout.addLayout(row);
    QObject::connect(buttons.cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return buttons;
}
