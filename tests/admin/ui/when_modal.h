#pragma once
// Answers a modal dialog of a test: act gets the dialog once a dialog of type T is
// QApplication::activeModalWidget() (looked for on every turn of the event loop, for a generous
// deadline), so that the code under test may run it with exec().

#include "tests/support/deadline.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

template <typename T> void when_modal(std::function<void(T&)> act) {
    auto* timer = new QTimer;
    auto deadline = std::make_shared<QDeadlineTimer>(test_deadline(30000));
    QObject::connect(timer, &QTimer::timeout, [timer, deadline, act] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog && !deadline->hasExpired())
            return;
        timer->stop();
        timer->deleteLater();
        if (dialog)
            act(*dialog);
        else
            ADD_FAILURE() << "no modal " << T::staticMetaObject.className();
    });
    timer->start(5);
}
