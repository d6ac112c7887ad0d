#pragma once
// Editor tests: the message boxes and Yes/No questions an editor shows, recorded through the box
// helpers' hooks (questions answered with `answer`), and rows read back from the database file.

#include "admin/db/unit_db_sds.h"
#include "admin/ui/base/message_box.h"
#include "tests/support/fake_admin_context.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <gtest/gtest.h>

class TRecordedBoxes {
public:
    TRecordedBoxes() {
        set_message_box_hook([this](TBoxKind kind, const QString&, const QString& text) {
            kinds << kind;
            boxes << text;
        });
        set_question_hook([this](TBoxKind kind, const QString&, const QString& text) {
            question_kinds << kind;
            questions << text;
            return answer;
        });
    }
    ~TRecordedBoxes() {
        set_message_box_hook({});
        set_question_hook({});
    }
    TRecordedBoxes(const TRecordedBoxes&) = delete;
    TRecordedBoxes& operator=(const TRecordedBoxes&) = delete;

    bool answer = true;
    QList<TBoxKind> kinds;
    QStringList boxes;
    QStringList questions;
    QList<TBoxKind> question_kinds;
};

// The rows of a read on the database file, through a connection of the test's own.
inline QList<QSqlRecord> file_rows(const FakeAdminContext& context, const QString& statement) {
    QList<QSqlRecord> rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test_reader"));
        db.setDatabaseName(context.database());
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery query(db);
        EXPECT_TRUE(query.exec(statement)) << query.lastError().text().toStdString();
        while (query.next())
            rows << query.record();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test_reader"));
    return rows;
}

// Runs one write on the data module's connection (rows the handlers under test start from).
inline void exec_sql(FakeAdminContext& context, const QString& statement) {
    QSqlQuery query(QSqlDatabase::database(context.dm().connection_name()));
    EXPECT_TRUE(query.exec(statement)) << query.lastError().text().toStdString();
}

// An active SDS row of this type for every service, protocol and identity type, aimed at
// `called_identity`.
inline TSDSData sds_record(int typ, const QString& called_identity = QString()) {
    TSDSData data;
    data.service = data.protocol = data.calling_identity_type = data.called_identity_type =
        QStringLiteral("*");
    data.called_identity = called_identity;
    data.typ = typ;
    data.status = QStringLiteral("*");
    data.aktiv = true;
    return data;
}
