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

// The same, for a test that does not keep the answer: it lives until it answered or its deadline
// passed.
template <typename Dialog> void answer_next_modal(std::function<void(Dialog&)> answer) {
    auto* timer = new QTimer;
    const QDeadlineTimer deadline(test_deadline(10000));
    QObject::connect(timer, &QTimer::timeout, timer, [timer, deadline, answer = std::move(answer)] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog && !deadline.hasExpired())
            return;
        timer->stop();
        timer->deleteLater();
        if (dialog)
            answer(*dialog);
    });
    timer->start(5);
}
