#pragma once
// What the tests of the tree's editors share: answering the modal dialog an editor opens (found as
// QApplication::activeModalWidget() on the event loop of its exec), recording the message boxes and
// Yes/No questions through the box helpers' hooks, and reading or changing the SQLite file behind a
// FakeAdminContext.

#include "admin/ui/base/message_box.h"
#include "tests/admin/ui/refused_dialog.h"
#include "tests/support/deadline.h"
#include "tests/support/fake_admin_context.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Runs `answer` on the next modal dialog of type T as soon as it shows (answer sets its controls and
// clicks its button, or rejects it). The result turns true once it was answered; a dialog that does
// not show in time is a test failure, and whatever modal dialog shows then is rejected.
template <class T> std::shared_ptr<bool> answer_modal(std::function<void(T&)> answer, int ms = 10000) {
    auto answered = std::make_shared<bool>(false);
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    const QDeadlineTimer deadline(test_deadline(ms));
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            *answered = true;
            answer(*dialog);
            return;
        }
        if (!deadline.hasExpired())
            return;
        timer->stop();
        timer->deleteLater();
        ADD_FAILURE() << "no modal " << T::staticMetaObject.className() << " showed";
        if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            other->reject();
    });
    timer->start();
    return answered;
}

// Records every box and question while it lives; questions get `answer_yes`.
class TBoxRecorder {
public:
    struct TBox {
        TBoxKind kind;
        QString text;
    };

    TBoxRecorder() {
        set_message_box_hook([this](TBoxKind kind, const QString&, const QString& text) {
            boxes.push_back({kind, text});
        });
        set_question_hook([this](TBoxKind kind, const QString&, const QString& text) {
            questions.push_back({kind, text});
            return answer_yes;
        });
    }
    ~TBoxRecorder() {
        set_message_box_hook({});
        set_question_hook({});
    }
    TBoxRecorder(const TBoxRecorder&) = delete;
    TBoxRecorder& operator=(const TBoxRecorder&) = delete;

    bool answer_yes = true;
    std::vector<TBox> boxes;
    std::vector<TBox> questions;
};

// The first column of the first row a statement gives on the context's database (null: none).
inline QVariant db_value(FakeAdminContext& context, const QString& statement) {
    QSqlQuery query(QSqlDatabase::database(context.dm().connection_name()));
    if (!query.exec(statement)) {
        ADD_FAILURE() << query.lastError().text().toStdString();
        return QVariant();
    }
    return query.next() ? query.value(0) : QVariant();
}

inline void db_exec(FakeAdminContext& context, const QString& statement) {
    QSqlQuery query(QSqlDatabase::database(context.dm().connection_name()));
    if (!query.exec(statement))
        ADD_FAILURE() << query.lastError().text().toStdString() << " [" << statement.toStdString() << "]";
}

// Makes every `operation` (UPDATE, DELETE) on the table fail, as a database that refuses the write.
inline void db_refuse(FakeAdminContext& context, const QString& table, const QString& operation) {
    db_exec(context, QStringLiteral("CREATE TRIGGER refuse_%1_%2 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, "
                                    "'refused'); END")
                         .arg(table, operation));
}
