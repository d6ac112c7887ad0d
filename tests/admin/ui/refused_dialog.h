#pragma once
// Answers a dialog whose row the database refuses.

#include <gtest/gtest.h>

// Clicks "übernehmen" of a dialog whose row the database refuses: the box shows over the dialog,
// which stays open with what was typed; then cancels it.
template <class T> void press_ok_refused(T& dialog) {
    dialog.btn_ok->click();
    EXPECT_TRUE(dialog.isVisible()) << "a refused row closed the dialog";
    dialog.reject();
}
