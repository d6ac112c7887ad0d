#pragma once

// A temporary program directory with its administration log and a database file path, for the
// tests of the administration program's database layer.

#include "admin/db/admin_migration.h"
#include "admin/db/dm1.h"
#include "admin/db/zuordnung_data.h"
#include "common/adminlog/writelogdir.h"
#include "tests/common/schema/schema_test_util.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

inline TMigrationSwitches admin_all_on() {
    TMigrationSwitches shows;
    shows.qualify = shows.iow = shows.telnet = shows.websocket = shows.timer = shows.battery = true;
    return shows;
}

// A link record with the key, group and message and, as given, delay, filter and text processing.
inline TZuordnungData group_link(const QString& apikey, const QString& gruppenkuerzel,
                                 const QString& nachricht, int delay = 0, const QString& filter = {},
                                 int textverarbeitungid = 0) {
    TZuordnungData data;
    data.apikey = apikey;
    data.gruppenkuerzel = gruppenkuerzel;
    data.nachricht = nachricht;
    data.delay = delay;
    data.filter = filter;
    data.textverarbeitungid = textverarbeitungid;
    return data;
}

class AdminDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        set_admin_log_dir(dir.path());
        db = dir.filePath(QStringLiteral("bvwins.mdb"));
    }
    QStringList admin_log() const { return schema_test::admin_log_lines(dir.path()); }
    // The administration log's lines without their time stamps.
    QStringList admin_log_texts() const {
        QStringList texts;
        for (const QString& line : admin_log())
            texts << line.section(QLatin1Char(' '), 1);
        return texts;
    }

    QTemporaryDir dir;
    QString db;
};

// A database migrated with every switch on, the data module's connection open on it.
class MigratedAdminDbTest : public AdminDbTest {
protected:
    void SetUp() override {
        AdminDbTest::SetUp();
        ASSERT_TRUE(run_admin_migration(db, admin_all_on(), {}));
        dm.open_connection(db);
    }
    // Columns of the row with this ID, joined by '|'; empty when there is no such row.
    QString row(const QString& table, int id, const QString& columns) const {
        return schema_test::one(
            db, QStringLiteral("SELECT %1 FROM %2 WHERE ID = %3").arg(columns, table).arg(id));
    }

    TDM1 dm;
};
