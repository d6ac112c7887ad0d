// The start check of an existing configuration database before the service migrates it: what it
// refuses (and keeps as it is) and what it hands on to the migration, against real SQLite files.

#include "common/adminlog/writelogdir.h"
#include "common/schema/configuration_check.h"
#include "common/schema/service_migration.h"
#include "schema_test_util.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace schema_test;

namespace {

QByteArray file_bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write_file(const QString& path, const QByteArray& content) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Overwrites `bytes` bytes from page `first_page` (1-based) with 0xFF: pages SQLite can no longer read.
void damage_pages(const QString& path, int first_page, int bytes) {
    const int page_size = one(path, QStringLiteral("PRAGMA page_size")).toInt();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(qint64(first_page - 1) * page_size));
    f.write(QByteArray(bytes, '\xff'));
}

class ConfigurationCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        set_admin_log_dir(dir.path());
        db = dir.filePath(QStringLiteral("bvwins.mdb"));
    }
    // The service's start: check, then migrate. The refusal's text, or empty when it migrated.
    QString start() {
        log.clear();
        try {
            run_service_migration(
                db, {}, [this](const QString& line) { log << line; }, TExistingDatabase::CheckFirst);
        } catch (const TDatabaseRefused& e) {
            return e.message();
        }
        return {};
    }

    QTemporaryDir dir;
    QString db;
    QStringList log;
};

// Older and hand-made configurations hold some of the tables: the migration adds the others and
// keeps their rows. Files that hold none, or cannot be read, are refused and left as they are.
TEST_F(ConfigurationCheckTest, RefusesOnlyFilesThatAreNoConfiguration) {
    struct Case {
        const char* name;
        const char* sql;                  // run on a new file; null: `content` is written instead
        QByteArray content;               // the file's bytes when sql is null
        const char* refused;              // part of the refusal; null: migrated
        const char* zvei_rows = "<null>"; // the rows of zvei after the migration
    };
    const Case cases[] = {
        {"older configuration without pocsag, fms, api_keys",
         "CREATE TABLE tabellenversion (TABLENAME VARCHAR(60) PRIMARY KEY, VERSION INTEGER);"
         "CREATE TABLE zvei (ID INTEGER PRIMARY KEY AUTOINCREMENT, BEZEICHNUNG TEXT, ZVEI TEXT);"
         "CREATE TABLE sds (ID INTEGER PRIMARY KEY AUTOINCREMENT, BEZEICHNUNG TEXT);"
         "CREATE TABLE api_zvei (ID INTEGER PRIMARY KEY AUTOINCREMENT, ZVEIID INTEGER, APIID INTEGER);"
         "INSERT INTO zvei (BEZEICHNUNG, ZVEI) VALUES ('Wache', '12345');",
         {},
         nullptr,
         "12345/*"},
        {"version table only",
         "CREATE TABLE tabellenversion (TABLENAME VARCHAR(60), VERSION INTEGER);",
         {},
         nullptr},
        {"one link table made by hand, any case",
         "CREATE TABLE API_ZVEI (ID INTEGER PRIMARY KEY, ZVEIID INTEGER);"
         "CREATE TABLE notes (t TEXT);",
         {},
         nullptr},
        {"tables of something else",
         "CREATE TABLE notes (t TEXT); INSERT INTO notes VALUES ('x');",
         {},
         "ist keine Konfiguration, sie enthält keine ihrer Tabellen: wird nicht verändert"},
        {"empty file", nullptr, QByteArray(""), "ist leer: wird nicht verändert"},
        {"no database", nullptr, QByteArray("not a database, just text\n").repeated(200),
         "ist keine lesbare Datenbank ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(db + QLatin1String(suffix));
        // A file of SQLite's own journal mode, as another program leaves it.
        write_file(db, c.sql ? QByteArray() : c.content);
        if (c.sql)
            exec(db, QString::fromUtf8(c.sql));
        const QByteArray before = file_bytes(db);
        const QString refusal = start();
        if (c.refused) {
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refused))) << refusal.toStdString();
            EXPECT_TRUE(refusal.contains(db)) << refusal.toStdString();
            EXPECT_EQ(file_bytes(db), before);
            EXPECT_FALSE(QFile::exists(db + QStringLiteral("-wal")));
            EXPECT_TRUE(log.filter(QStringLiteral("Datenbankversionsprüfung")).isEmpty())
                << log.join('\n').toStdString();
            continue;
        }
        EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        EXPECT_FALSE(log.filter(QRegularExpression(R"(^DB quick_check \[.+\] ok \(\d+ ms\)$)")).isEmpty())
            << log.join('\n').toStdString();
        const QStringList tables = user_tables(db);
        for (const QString& t : configuration_tables())
            EXPECT_TRUE(tables.contains(t)) << t.toStdString();
        EXPECT_EQ(versions(db).value(QStringLiteral("api_keys")), 1);
        EXPECT_EQ(versions(db).value(QStringLiteral("pocsag")), 3);
        EXPECT_EQ(one(db, QStringLiteral("SELECT group_concat(ZVEI || '/' || ZVEI_SIRENE) FROM zvei")),
                  QString::fromUtf8(c.zvei_rows));
    }
}

// Damaged pages end the start before anything is written: quick_check names what it found, with
// the time it took, and the file keeps every byte.
TEST_F(ConfigurationCheckTest, DamagedPagesAreRefusedWithQuickChecksFindings) {
    ASSERT_TRUE(start().isEmpty());
    exec(db, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                            "INSERT INTO zvei (BEZEICHNUNG, ZVEI) SELECT printf('Wache %d %.60c', i, 'x'), "
                            "printf('%05d', i) FROM n"));
    const int pages = one(db, QStringLiteral("PRAGMA page_count")).toInt();
    ASSERT_GT(pages, 40);
    ASSERT_TRUE(start().isEmpty()); // a healthy file passes
    damage_pages(db, pages - 10, 24 * 1024);
    const QByteArray before = file_bytes(db);

    const QString refusal = start();
    EXPECT_TRUE(refusal.contains(QStringLiteral("ist beschädigt ("))) << refusal.toStdString();
    EXPECT_TRUE(refusal.endsWith(QStringLiteral("): wird nicht verändert"))) << refusal.toStdString();
    EXPECT_FALSE(
        log.filter(QRegularExpression(R"(^!!! DB quick_check \[.+\] Fehler \[.+\] \(\d+ ms\)$)")).isEmpty())
        << log.join('\n').toStdString();
    EXPECT_TRUE(log.filter(QStringLiteral("Datenbankversionsprüfung")).isEmpty())
        << log.join('\n').toStdString();
    EXPECT_EQ(file_bytes(db), before);
}

} // namespace
