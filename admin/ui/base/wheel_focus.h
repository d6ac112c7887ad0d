#pragma once
// The mouse wheel changes only the control that has the focus: lists (combo boxes), number fields
// (spin boxes) and sliders take no focus from the wheel, and a wheel turned over one of them while
// it has no focus goes on to what lies below, so a scrolled page scrolls on instead of changing a
// setting nobody chose. One event filter on the application does it for every page and dialog.

class QCoreApplication;

// Installs the rule on the application (once; a second call changes nothing). Controls polished
// afterwards follow it, so it is installed before the first window is made.
void install_wheel_focus_rule(QCoreApplication& app);
