#pragma once
// The frame the editor dialogs share: a fixed-size window with only a close box, its form name as
// objectName and its caption; rows of a caption and a control in a grid; the two buttons
// btn_cancel "abbrechen" (rejects, as Escape does) and btn_ok "übernehmen" (runs the dialog's
// btn_okClick, then accepts); Tab goes down the rows to the buttons.

#include <QString>
#include <QWidget>

#include <functional>

class QDialog;
class QGridLayout;
class QLabel;
class QPushButton;

void set_editor_dialog_frame(QDialog& dialog, const char* form_name, const QString& caption);

// A child widget of parent with its objectName.
template <class T> T* make_named(QWidget* parent, const char* name) {
    auto* widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Adds a row below the grid's last: the caption's label (named label_name when given) and control.
QLabel* add_editor_row(QGridLayout& grid, const QString& caption, QWidget* control,
                       const char* label_name = nullptr);

struct TEditorButtons {
    QPushButton* btn_cancel;
    QPushButton* btn_ok;
};
// Adds btn_cancel and btn_ok in a row below the grid's last and wires them.
TEditorButtons add_editor_buttons(QDialog& dialog, QGridLayout& grid, std::function<void()> ok_click);
