#pragma once
// The rows of one statement on the data module's connection, each row's columns joined with "|".

#include "admin/db/dm1.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

inline QStringList sql_rows(const TDM1& dm, const QString& statement) {
    QSqlQuery query(QSqlDatabase::database(dm.connection_name()));
    EXPECT_TRUE(query.exec(statement)) << statement.toStdString();
    QStringList out;
    while (query.next()) {
        QStringList columns;
        for (int c = 0; c < query.record().count(); ++c)
            columns << query.value(c).toString();
        out << columns.join(QLatin1Char('|'));
    }
    return out;
}
