#pragma once
// Answers the next modal dialog of a type once it shows (QApplication::activeModalWidget()), from
// the event loop that the dialog's exec() runs. A dialog that never shows within the deadline is
// not waited for any longer: the caller's exec() then fails its test by not returning Accepted.

#include "tests/support/deadline.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <functional>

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
