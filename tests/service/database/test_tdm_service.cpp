// The service's database access: opening an existing file, per-thread connections under the one
// database lock, value conventions. Real SQLite files in temporary directories.

#include "service/core/database/tdm_service.h"
#include "tests/support/qt_print.h"

#include "common/adminlog/writelogdir.h"
#include "common/schema/database_error.h"
#include "common/schema/db_values.h"
#include "common/schema/service_migration.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutexLocker>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// Matches by substring, so it lists every connection whose name contains "bv_service_db"; the
// tests use it to prove that failed opens, ended threads and close() leave no such connection
// behind.
QStringList service_connections() {
    return QSqlDatabase::connectionNames().filter(QStringLiteral("bv_service_db"));
}

class TDMServiceTest : public ::testing::Test {
protected:
    // Each test gets a fresh temporary directory for the admin log and a migrated database file,
    // because open() only accepts a file that already exists.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        set_admin_log_dir(dir.path());
        // [db] dir without a trailing separator: the name is glued to the directory's name.
        file = dir.path() + QStringLiteral("bvwins.mdb");
        // The migration creates the file with the tables the tests write to (api_zvei, remote_fms)
        // before any service opens it.
        run_service_migration(file, {}, {});
    }
    QTemporaryDir dir;
    QString file;
    QStringList log;
    // Collects each line the service logs, so a test can compare the exact order of start and
    // close lines.
    TDM_service::LogFn logger = [this](const QString& line) { log << line; };
};

TEST_F(TDMServiceTest, OpensAndReopensWithTheStartLines) {
    TDM_service dm;
    EXPECT_FALSE(dm.connected());
    dm.open(file, logger);
    EXPECT_TRUE(dm.connected());
    EXPECT_EQ(log, QStringList{"Datenbank starten"});
    dm.open(file, logger);
    EXPECT_EQ(log, (QStringList{"Datenbank starten", "Datenbank schliessen", "Datenbank starten"}));
    EXPECT_EQ(dm.database_file(), file);

    // The lock is taken around connection() as the threaded tests do; the single row reads the
    // connection's settings: journal mode "wal", foreign keys off (0) and a busy timeout of 5000
    // ms.
    QMutexLocker lock(&dm.db_lock());
    QSqlQuery q(dm.connection());
    ASSERT_TRUE(
        q.exec("SELECT (SELECT journal_mode FROM pragma_journal_mode), "
               "(SELECT foreign_keys FROM pragma_foreign_keys), (SELECT timeout FROM pragma_busy_timeout)"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "wal");
    EXPECT_EQ(q.value(1).toInt(), 0);
    EXPECT_EQ(q.value(2).toInt(), 5000);
}

// The disconnect event: once per close of an open database, never for one already closed.
TEST_F(TDMServiceTest, DisconnectEventOncePerCloseOfAnOpenDatabase) {
    TDM_service dm;
    int disconnects = 0;
    dm.set_disconnect_event([&disconnects] { ++disconnects; });
    // Closing a service that was never opened fires nothing; the second open closes the first
    // (count 1), and of the two final closes only the first counts (2).
    dm.close();
    EXPECT_EQ(disconnects, 0);
    dm.open(file, logger);
    dm.open(file, logger); // closes the first
    EXPECT_EQ(disconnects, 1);
    dm.close();
    dm.close();
    EXPECT_EQ(disconnects, 2);
}

TEST_F(TDMServiceTest, UnusableFilesFailAndAreNeverCreated) {
    const QString missing = dir.filePath("missing.mdb");
    const QString junk = dir.filePath("junk.mdb");
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 2048 bytes of 'j' carry no SQLite header, so opening it fails as not a database.
    f.write(QByteArray(2048, 'j'));
    f.close();
    const QString readOnly = dir.filePath("ro.mdb");
    ASSERT_TRUE(QFile::copy(file, readOnly));
    // Owner-read only, so a service that needs to write must refuse it.
    QFile::setPermissions(readOnly, QFile::ReadOwner);

    struct Case {
        const char* name;
        QString path;
    };
    std::vector<Case> cases = {{"missing", missing}, {"directory", dir.path()}, {"not a database", junk}};
    if (geteuid() != 0) // root writes to read-only files
        cases.push_back({"read-only", readOnly});
    // Each case must throw, leave the service disconnected, make later queries throw as well, and
    // leave no named connection behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDM_service dm;
        EXPECT_THROW(dm.open(c.path, logger), TDatabaseError);
        EXPECT_FALSE(dm.connected());
        EXPECT_THROW(dm.query("SELECT 1"), TDatabaseError);
        EXPECT_TRUE(service_connections().isEmpty());
    }
    // The missing path still does not exist after its case, so a failed open never creates the
    // file.
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(TDMServiceTest, QueryBindsNamedValuesAndKeepsTheStoredConventions) {
    TDM_service dm;
    dm.open(file, logger);
    // exec() answers with the number of changed rows, here 1; the key "GRUPPENKUERZEL" is given
    // without its colon and still binds, as the lookup below finds the row.
    EXPECT_EQ(dm.exec("INSERT INTO api_zvei (APIKEY, GRUPPENKUERZEL, ZVEIID, NACHRICHT, FILTER, AKTIV) "
                      "VALUES (:APIKEY, :GRUPPENKUERZEL, :ZVEIID, :NACHRICHT, :FILTER, :AKTIV)",
                      {{":APIKEY", "key1"},
                       {"GRUPPENKUERZEL", "ABC"},
                       {":ZVEIID", 7},
                       {":NACHRICHT", QString()},
                       {":FILTER", "007"},
                       {":AKTIV", false}}),
              1);
    // The row was stored as "key1"/"ABC" and is found with "KEY1"/"abc", so these columns compare
    // without regard to case.
    const QList<QVariantMap> rows = dm.query(
        "SELECT ID, NACHRICHT, typeof(NACHRICHT) AS T, FILTER, AKTIV, typeof(AKTIV) AS TA FROM api_zvei "
        "WHERE APIKEY = :key AND GRUPPENKUERZEL = :g",
        {{":key", "KEY1"}, {":g", "abc"}});
    ASSERT_EQ(rows.size(), 1);
    const QVariantMap& row = rows.first();
    EXPECT_EQ(row["ID"].toInt(), 1);
    EXPECT_EQ(row["T"].toString(), "text"); // a null text is stored as ''
    EXPECT_EQ(row["NACHRICHT"].toString(), "");
    // FILTER keeps its leading zeros, so "007" is not turned into the number 7.
    EXPECT_EQ(row["FILTER"].toString(), "007");
    // The bool false is stored as an integer, and db_bool reads it back as false.
    EXPECT_EQ(row["TA"].toString(), "integer");
    EXPECT_FALSE(db_bool(row["AKTIV"]));

    // The unique index catches a double that differs only in case.
    EXPECT_THROW(
        dm.exec("INSERT INTO api_zvei (APIKEY, GRUPPENKUERZEL, ZVEIID, FILTER) VALUES ('KEY1', 'abc', 7, "
                "'007')"),
        TDatabaseError);
    // An unknown table raises TDatabaseError instead of giving an empty list.
    EXPECT_THROW(dm.query("SELECT * FROM no_such_table"), TDatabaseError);

    // db_bool treats any nonzero number as true, zero and null as false, the strings "1" and "0"
    // as their numbers, and a bool as itself.
    for (const auto& [value, expected] : std::vector<std::pair<QVariant, bool>>{{QVariant(1), true},
                                                                                {QVariant(-1), true},
                                                                                {QVariant(0), false},
                                                                                {QVariant(), false},
                                                                                {QVariant("1"), true},
                                                                                {QVariant("0"), false},
                                                                                {QVariant(true), true}})
        EXPECT_EQ(db_bool(value), expected) << value.toString().toStdString();
}

TEST_F(TDMServiceTest, EachThreadHasItsOwnConnectionUntilItEnds) {
    TDM_service dm;
    dm.open(file, logger);
    // Before any worker runs, the main thread's connection is the only one the service holds.
    const QString mainName = dm.connection().connectionName();
    EXPECT_EQ(service_connections(), QStringList{mainName});

    constexpr int kThreads = 4;
    constexpr int kRows = 25;
    QStringList names[kThreads];
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back(QThread::create([&dm, &names, t] {
            for (int i = 0; i < kRows; ++i) {
                // Both connection() and exec() run under the one database lock, so the 4 workers'
                // 25 inserts each never overlap.
                QMutexLocker lock(&dm.db_lock());
                names[t] << dm.connection().connectionName();
                dm.exec("INSERT INTO remote_fms (APIKEY, KENNUNG) VALUES (:k, :n)",
                        {{":k", QString::number(t)}, {":n", QString::number(i)}});
            }
        }));
        threads.back()->start();
    }
    for (auto& thread : threads)
        ASSERT_TRUE(thread->wait(30000));

    // Starting the set with the main name means 5 distinct names prove that no worker used the
    // main connection or another worker's.
    QSet<QString> distinct{mainName};
    for (const QStringList& n : names) {
        EXPECT_EQ(QSet<QString>(n.begin(), n.end()).size(), 1); // one connection per thread
        distinct.insert(n.first());
    }
    EXPECT_EQ(distinct.size(), kThreads + 1);
    // 4 threads times 25 rows gives 100 rows, so no insert was lost.
    EXPECT_EQ(dm.query("SELECT count(*) AS N FROM remote_fms").first()["N"].toInt(), kThreads * kRows);
    // Ended threads took their connections with them.
    EXPECT_EQ(service_connections(), QStringList{mainName});

    dm.close();
    EXPECT_TRUE(service_connections().isEmpty());
    // After close() no connection is handed out, not even on the thread that opened it.
    EXPECT_THROW(dm.connection(), TDatabaseError);
}

// A thread object that is started again gets a fresh connection for each run, and each run's
// connection goes when that run ends.
TEST_F(TDMServiceTest, RestartedThreadOpensAndRemovesItsConnectionPerRun) {
    // One QThread object is started three times; run() takes the lock, asks for its connection and
    // writes one row named after it.
    class Worker : public QThread {
    public:
        explicit Worker(TDM_service& dm) : m_dm(dm) {}
        QString name;

    protected:
        void run() override {
            QMutexLocker lock(&m_dm.db_lock());
            name = m_dm.connection().connectionName();
            m_dm.exec("INSERT INTO remote_fms (APIKEY, KENNUNG) VALUES ('r', :n)", {{":n", name}});
        }

    private:
        TDM_service& m_dm;
    };

    TDM_service dm;
    dm.open(file, logger);
    const QString mainName = dm.connection().connectionName();
    Worker worker(dm);
    QStringList runs;
    for (int run = 0; run < 3; ++run) {
        worker.start();
        ASSERT_TRUE(worker.wait(30000));
        runs << worker.name;
        EXPECT_EQ(service_connections(), QStringList{mainName}) << run;
    }
    // Three distinct names mean each run got a new connection rather than reusing the one from the
    // same thread object.
    EXPECT_EQ(QSet<QString>(runs.begin(), runs.end()).size(), 3);
    EXPECT_EQ(dm.query("SELECT count(*) AS N FROM remote_fms WHERE APIKEY = 'r'").first()["N"].toInt(), 3);
}

// Statements are kept prepared between runs; each run still answers as a statement prepared anew
// would: after it failed, with a value left out, with a placeholder used twice, after another
// program changed the schema, and after the database was opened on another file.
TEST_F(TDMServiceTest, KeptStatementsServeEachRunAsANewOneWould) {
    TDM_service dm;
    dm.open(file, logger);
    // Opens the same file through the raw SQLite API as a separate program would, waiting up to
    // 5000 ms for locks held by the service.
    const auto other_program = [this](const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    };
    const QString later = QStringLiteral("SELECT * FROM later WHERE ID = :id");
    // The first run fails because the table does not exist yet; after it is created the same text
    // must succeed, so a failed statement is not kept in its failed state.
    EXPECT_THROW(dm.query(later, {{":id", 1}}), TDatabaseError);
    other_program(
        "CREATE TABLE later (ID INTEGER PRIMARY KEY, NAME TEXT); INSERT INTO later VALUES (1, 'eins');");
    ASSERT_EQ(dm.query(later, {{":id", 1}}).size(), 1);

    const QString pair = QStringLiteral("SELECT :a AS A, :b AS B, :a + 1 AS C");
    QVariantMap row = dm.query(pair, {{":a", 1}, {":b", 2}}).first();
    EXPECT_EQ(row["A"].toInt(), 1);
    EXPECT_EQ(row["B"].toInt(), 2);
    EXPECT_EQ(row["C"].toInt(), 2);
    // Leaving :b out binds null rather than the earlier 2, and :a used twice gets 5 in both
    // places, giving C = 6.
    row = dm.query(pair, {{":a", 5}}).first();
    EXPECT_EQ(row["A"].toInt(), 5);
    EXPECT_TRUE(row["B"].isNull());
    EXPECT_EQ(row["C"].toInt(), 6);

    // Another program adds a column: the kept statement's rows get it, nothing read past its end.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(dm.query(later, {{":id", 1}}).first().size(), 2);
    // Two columns are added, so the next row of "SELECT *" must have four values, including the
    // default "neu".
    other_program(
        "ALTER TABLE later ADD COLUMN EXTRA TEXT DEFAULT 'neu'; ALTER TABLE later ADD COLUMN MORE INTEGER");
    row = dm.query(later, {{":id", 1}}).first();
    EXPECT_EQ(row.size(), 4);
    EXPECT_EQ(row["NAME"].toString(), "eins");
    EXPECT_EQ(row["EXTRA"].toString(), "neu");
    EXPECT_EQ(dm.exec("UPDATE later SET MORE = :m WHERE ID = :id", {{":m", 7}, {":id", 1}}), 1);
    // There is no row with ID 2 yet, so exec() reports 0 changed rows.
    EXPECT_EQ(dm.exec("UPDATE later SET MORE = :m WHERE ID = :id", {{":m", 8}, {":id", 2}}), 0);
    EXPECT_EQ(dm.query(later, {{":id", 1}}).first()["MORE"].toInt(), 7);

    // Opened on a copy: the same text answers from the copy's file.
    const QString copy = dir.filePath(QStringLiteral("kopie.mdb"));
    // The copy holds only row 1; row 2 goes into the original afterwards, so the count is 2 there
    // and 1 once the service is reopened on the copy.
    dm.exec(QStringLiteral("VACUUM INTO '%1'").arg(copy));
    dm.exec("INSERT INTO later (ID, NAME) VALUES (2, 'zwei')");
    const QString count = QStringLiteral("SELECT count(*) AS N FROM later");
    EXPECT_EQ(dm.query(count).first()["N"].toInt(), 2);
    dm.open(copy, logger);
    EXPECT_EQ(dm.query(count).first()["N"].toInt(), 1);
    dm.close();
    // Closing after the reopen leaves no connection behind.
    EXPECT_TRUE(service_connections().isEmpty());
}

} // namespace

int main(int argc, char** argv) {
    // The application object must exist before any test runs, since Qt's SQL drivers and thread
    // events depend on it.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
