#pragma once
// Answers the next modal dialog of a type once it shows: polls QApplication::activeModalWidget()
// from the event loop that exec() runs, so the test never sleeps. The answer runs at most once;
// the returned timer stops the polling when the test drops it (a dialog that never showed is
// reported as a failure when the deadline passes first).

#include "tests/support/deadline.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

template <class TDialog>
[[nodiscard]] std::unique_ptr<QTimer> answer_modal(std::function<void(TDialog&)> answer, int ms = 10000) {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(5);
    QTimer* polling = timer.get();
    QObject::connect(polling, &QTimer::timeout,
                     [polling, answer = std::move(answer), deadline = QDeadlineTimer(test_deadline(ms))] {
                         if (auto* dialog = qobject_cast<TDialog*>(QApplication::activeModalWidget())) {
                             polling->stop();
                             answer(*dialog);
                         } else if (deadline.hasExpired()) {
                             polling->stop();
                             ADD_FAILURE() << "no modal dialog of the expected type showed";
                         }
                     });
    timer->start();
    return timer;
}

// Cancels the next modal dialog of a type.
template <class TDialog> [[nodiscard]] std::unique_ptr<QTimer> cancel_modal() {
    return answer_modal<TDialog>([](TDialog& dialog) { dialog.reject(); });
}
