/*
 * Shared building blocks of the editor dialogs: the window frame, a grid row per caption and
 * control, and the closing button row. Rows and buttons go below the grid's current last row, so
 * calls must come in the order the rows should appear, with the buttons last.
 */
#include "admin/ui/base/editor_dialog.h"

#include "admin/ui/base/dialog_buttons.h"
#include "admin/ui/base/layout_tab_order.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

void set_editor_dialog_frame(QDialog& dialog, const char* form_name, const QString& caption) {
    dialog.setObjectName(QLatin1String(form_name));
    dialog.setWindowTitle(caption);
    // The window gets only a title and a close box; the fixed-size hint applies on Windows.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog.setModal(true);
    follow_layout_tab_order(dialog);
}

QLabel* add_editor_row(QGridLayout& grid, const QString& caption, QWidget* control, const char* label_name) {
    const int row = grid.rowCount();
    auto* label = new QLabel(caption, grid.parentWidget());
    if (label_name)
        label->setObjectName(QLatin1String(label_name));
    // The buddy lets the label's mnemonic focus the control.
    label->setBuddy(control);
    grid.addWidget(label, row, 0);
    grid.addWidget(control, row, 1);
    return label;
}

TEditorButtons add_editor_buttons(QDialog& dialog, QGridLayout& grid, std::function<void()> ok_click) {
    QPushButton* cancel = nullptr;
    QPushButton* ok = nullptr;
    grid.addLayout(new_dialog_buttons(dialog, cancel, ok), grid.rowCount(), 0, 1, 2);
    // Return in a text field of these dialogs does not close them.
    ok->setDefault(false);
    cancel->setAutoDefault(false);
    ok->setAutoDefault(false);
    // The handler runs before accept, so its work is done when exec() returns.
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&dialog, click = std::move(ok_click)] {
        click();
        dialog.accept();
    });
    return {cancel, ok};
}
