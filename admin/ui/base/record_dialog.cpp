/*
 * Builds the modal editing dialogs: a vertical body holding a caption grid and, added last, the
 * button row. The first show the program triggers calls FormShow, and OK runs the check, copy and
 * store steps in that order.
 */
#include "admin/ui/base/record_dialog.h"

#include "admin/ui/base/layout_tab_order.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

// CustomizeWindowHint with only the title and close hints leaves out the minimise and maximise
// buttons.
TRecordDialogBase::TRecordDialogBase(QWidget* parent, const char* form_name, const QString& caption)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QLatin1String(form_name));
    setWindowTitle(caption);
    setModal(true);
    // Called once here, before any control exists, because the tab order is set anew at each show.
    follow_layout_tab_order(*this);
    body_ = new QVBoxLayout(this);
    // SetFixedSize makes the window take the layout's size hint, so the user cannot resize it.
    body_->setSizeConstraint(QLayout::SetFixedSize);
    rows_ = new QGridLayout;
    body_->addLayout(rows_);
}

QLabel* TRecordDialogBase::place_row(const QString& caption, QWidget* control, const char* name) {
    control->setParent(this);
    control->setObjectName(QLatin1String(name));
    return add_grid_row(*rows_, caption, control);
}

QLabel* TRecordDialogBase::add_caption_row(const QString& caption, QWidget* control, const char* name,
                                           const char* label_name) {
    QLabel* label = place_row(caption, control, name);
    if (label_name)
        label->setObjectName(QLatin1String(label_name));
    return label;
}

QLabel* TRecordDialogBase::add_grid_row(QGridLayout& grid, const QString& caption, QWidget* control) {
    // A grid's rowCount is at least 1 even while it is empty.
    const int row = grid.count() == 0 ? 0 : grid.rowCount();
    QLabel* label = nullptr;
    if (!caption.isEmpty()) {
        // The label takes the control's parent, so the control needs one before this call;
        // place_row sets it.
        label = new QLabel(caption, control->parentWidget());
        label->setBuddy(control);
        grid.addWidget(label, row, 0);
    }
    grid.addWidget(control, row, 1);
    return label;
}

void TRecordDialogBase::add_buttons() {
    btn_cancel = new QPushButton(QStringLiteral("abbrechen"), this);
    btn_cancel->setObjectName(QStringLiteral("btn_cancel"));
    btn_ok = new QPushButton(QStringLiteral("übernehmen"), this);
    btn_ok->setObjectName(QStringLiteral("btn_ok"));
    btn_ok->setDefault(true);
    connect(btn_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_ok, &QPushButton::clicked, this, &TRecordDialogBase::btn_okClick);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(btn_cancel);
    row->addWidget(btn_ok);
    body_->addLayout(row);
}

void TRecordDialogBase::btn_okClick() {
    // accept_typed runs before copy_back, so refused input never reaches data; store_ runs after
    // it because it works on data, and when it fails the dialog stays open.
    if (!accept_typed())
        return;
    copy_back();
    if (store_ && !store_())
        return;
    accept();
}

void TRecordDialogBase::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // filled_ also stops a second exec of the same dialog object from refilling the controls.
    if (event->spontaneous() || filled_)
        return;
    filled_ = true;
    FormShow();
}
