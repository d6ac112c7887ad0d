#pragma once
// What every dialog that edits a record promises, checked the same way for each: its first show
// puts the record into the controls and "übernehmen" gives it back unchanged; what the user typed
// is what "übernehmen" stores; a show that the window system repeats on its own (a minimised
// window restored) keeps what was typed.

#include "admin/ui/base/record_dialog.h"

#include <QApplication>
#include <QPushButton>
#include <QShowEvent>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A show event as the window system sends it when a minimised window is restored.
inline void send_spontaneous_show(QWidget& widget) {
    QShowEvent event;
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::sendEvent(&widget, &event);
}

// make: a new dialog. sample: a record in which every field the dialog shows differs from a new
// record's. type: changes the controls as a user would. typed: the record expected after that.
template <class D, class R>
void check_record_dialog(const std::function<std::unique_ptr<D>()>& make, const R& sample,
                         const std::function<void(D&)>& type, const R& typed) {
    {
        SCOPED_TRACE("show, then übernehmen");
        std::unique_ptr<D> dialog = make();
        dialog->data = sample;
        dialog->show();
        dialog->btn_ok->click();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_TRUE(dialog->data == sample);
    }
    {
        SCOPED_TRACE("typed, restored from the task bar, then übernehmen");
        std::unique_ptr<D> dialog = make();
        dialog->data = sample;
        dialog->show();
        type(*dialog);
        send_spontaneous_show(*dialog);
        dialog->btn_ok->click();
        EXPECT_TRUE(dialog->data == typed);
    }
}
