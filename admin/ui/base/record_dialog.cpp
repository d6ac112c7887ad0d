#include "admin/ui/base/record_dialog.h"

#include "admin/ui/base/dialog_buttons.h"
#include "admin/ui/base/layout_tab_order.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TRecordDialogBase::TRecordDialogBase(QWidget* parent, const char* form_name, const QString& caption)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QLatin1String(form_name));
    setWindowTitle(caption);
    setModal(true);
    follow_layout_tab_order(*this);
    body_ = new QVBoxLayout(this);
    body_->setSizeConstraint(QLayout::SetFixedSize);
    rows_ = new QGridLayout;
    body_->addLayout(rows_);
}

void TRecordDialogBase::place_row(const QString& caption, QWidget* control, const char* name) {
    control->setParent(this);
    control->setObjectName(QLatin1String(name));
    const int row = rows_->rowCount();
    if (!caption.isEmpty()) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(control);
        rows_->addWidget(label, row, 0);
    }
    rows_->addWidget(control, row, 1);
}

void TRecordDialogBase::add_buttons() {
    body_->addLayout(new_dialog_buttons(*this, btn_cancel, btn_ok));
    connect(btn_ok, &QPushButton::clicked, this, &TRecordDialogBase::btn_okClick);
}

void TRecordDialogBase::btn_okClick() {
    if (!accept_typed())
        return;
    copy_back();
    accept();
}

void TRecordDialogBase::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous() || filled_)
        return;
    filled_ = true;
    FormShow();
}
