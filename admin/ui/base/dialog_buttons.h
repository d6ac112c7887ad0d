#pragma once

class QDialog;
class QHBoxLayout;
class QPushButton;

// The buttons of an editing dialog, right-aligned in one row: "abbrechen" (btn_cancel, closes the
// dialog without OK) and "übernehmen" (btn_ok, the default button; the caller connects its click to
// the dialog's handler, which accepts). The row is for the caller to place.
QHBoxLayout* new_dialog_buttons(QDialog& dialog, QPushButton*& btn_cancel, QPushButton*& btn_ok);
