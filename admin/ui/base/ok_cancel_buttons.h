#pragma once

class QBoxLayout;
class QDialog;
class QPushButton;

// The button row of the editing dialogs: "abbrechen" (btn_cancel, rejects the dialog) and
// "übernehmen" (btn_ok, the default button; its handler is the dialog's), right-aligned at the end
// of layout.
struct TOkCancelButtons {
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};
TOkCancelButtons add_ok_cancel_buttons(QDialog& dialog, QBoxLayout& layout);
