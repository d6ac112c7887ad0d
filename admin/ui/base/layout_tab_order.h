#pragma once
// Tab order of a dialog: its focusable controls in the order its layouts place them, rows top to
// bottom and a row left to right, nested layouts and group boxes where they stand; whatever order
// the controls were created in.

class QWidget;

// Sets window's tab order from its layouts now.
void set_tab_order_from_layout(QWidget& window);
// Sets it each time window shows (after the dialog's own constructor has placed every control);
// the dialog frames call it once.
void follow_layout_tab_order(QWidget& window);
