#pragma once
// Answers the next modal dialog of a type: once the dialog is the application's active modal
// widget (its exec() runs), answer gets it and closes it (a click on btn_ok, reject(), ...). The
// answer lives as long as the object returned, so a dialog that never opens cannot take an answer
// meant for it later.

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>

template <class Dialog>
[[nodiscard]] std::unique_ptr<QTimer> answer_modal(std::function<void(Dialog&)> answer) {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(5);
    QTimer* t = timer.get();
    QObject::connect(t, &QTimer::timeout, t, [t, answer = std::move(answer)] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        t->stop();
        answer(*dialog);
    });
    t->start();
    return timer;
}

// Cancels the next modal dialog of a type.
template <class Dialog> [[nodiscard]] std::unique_ptr<QTimer> cancel_modal() {
    return answer_modal<Dialog>([](Dialog& dialog) { dialog.reject(); });
}
