// The administration program's schema run: its groups, gates and progress, its added steps on a
// file the service migrated first, one schema whatever program ran first, the runner's edge cases.

#include "admin/db/sql_create.h"
#include "admin_db_fixture.h"
#include "common/schema/database_error.h"
#include "common/schema/schema_runner.h"
#include "common/schema/sql_data.h"
#include "tests/support/service_process.h"

#include <QFile>
#include <QRegularExpression>

#include <random>
#include <sqlite3.h>
#include <thread>

using namespace schema_test;

namespace {

using Versions = QMap<QString, int>;
using Progress = QList<QPair<int, QString>>;

// kAllTables maps each table to the step it must reach when every switch is on. versions(db) reads
// the version rows, and tabellenversion has no row of its own, so it has no entry here. A gate
// test removes that gate's tables from a copy of this map to get its expected map.
const Versions kAllTables = {{"zvei", 3},
                             {"pocsag", 3},
                             {"fms", 5},
                             {"typ_texterkennung", 1},
                             {"texterkennung", 2},
                             {"textverarbeitung", 1},
                             {"textverarbeitung_zeile", 2},
                             {"httptrigger", 2},
                             {"mqtt", 1},
                             {"api_keys", 1},
                             {"api_kuerzel", 2},
                             {"api_zvei", 3},
                             {"api_pocsag", 2},
                             {"api_fms", 6},
                             {"api_texterkennung", 2},
                             {"api_httptrigger", 1},
                             {"api_mqtt", 1},
                             {"suchen_ersetzen", 1},
                             {"suchen_ersetzen_detail", 2},
                             {"remote_fms", 3},
                             {"sds", 5},
                             {"api_sds", 5},
                             {"qualify", 1},
                             {"api_qualify", 2},
                             {"iow", 3},
                             {"api_iow_out", 2},
                             {"api_iow_in", 2},
                             {"telnet", 1},
                             {"api_telnet", 2},
                             {"api_websocket", 1},
                             {"websocket", 1},
                             {"timer", 1},
                             {"actionitem", 1},
                             {"actionlist", 1},
                             {"actionlist2item", 1},
                             {"api_actionlist", 1},
                             {"melder", 1},
                             {"api_melder", 1},
                             {"battery", 1},
                             {"api_battery", 1}};

// kAllProgress is the full, ordered list of (percent, text) announcements a full run reports. The
// last four share 46, so only the text tells them apart. Each text must stay unique so that a
// gate's removeIf drops exactly one entry.
const Progress kAllProgress = {{25, "Datenbankversionsprüfung"},
                               {30, "Datenbankversionsprüfung Tetra"},
                               {35, "Datenbankversionsprüfung Überwachung"},
                               {40, "Datenbankversionsprüfung IOW"},
                               {42, "Datenbankversionsprüfung Telnet"},
                               {45, "Datenbankversionsprüfung WebSocket"},
                               {46, "Datenbankversionsprüfung Timer"},
                               {46, "Datenbankversionsprüfung Aktionen"},
                               {46, "Datenbankversionsprüfung Melder"},
                               {46, "Datenbankversionsprüfung Battery"}};

// migrate_admin turns each progress callback into a pair, so tests can compare the whole
// announcement sequence with one EXPECT_EQ. The success flag is written only when a pointer is
// passed, so callers that check only progress can leave it out.
Progress migrate_admin(const QString& file, const TMigrationSwitches& shows, bool* ok = nullptr) {
    Progress progress;
    const bool result = run_admin_migration(file, shows, [&progress](int at, const QString& text) {
        progress.append({at, text});
    });
    if (ok)
        *ok = result;
    return progress;
}

// The schema as both programs must leave it: sqlite_master entries with their whitespace
// collapsed, every table's columns, and the version rows.
struct Shape {
    QStringList entries;
    QStringList columns;
    Versions versions;
    // The defaulted equality compares entries, columns and versions member by member, so one
    // EXPECT_EQ covers sqlite_master, every column and every version row.
    bool operator==(const Shape&) const = default;
};

Shape shape_of(const QString& file) {
    Shape shape;
    for (const QString& entry : schema(file))
        shape.entries << entry.simplified();
    for (const QString& table : user_tables(file))
        shape.columns +=
            rows(file, QStringLiteral("SELECT '%1', cid, name, type, \"notnull\", ifnull(dflt_value, "
                                      "'<none>'), pk FROM pragma_table_info('%1')")
                           .arg(table));
    shape.versions = versions(file);
    return shape;
}

// GoogleTest finds this PrintTo through argument-dependent lookup, because it sits in the same
// namespace as Shape. A failing comparison then prints entries and columns one per line; versions
// are not printed.
void PrintTo(const Shape& shape, std::ostream* os) {
    *os << shape.entries.join('\n').toStdString() << '\n' << shape.columns.join('\n').toStdString();
}

// The second run must leave sqlite_master untouched and still report every announcement, so groups
// are announced even when no step runs.
TEST_F(AdminDbTest, FreshFileWithEverySwitchOnGetsEveryTableAtItsLastStep) {
    bool ok = false;
    EXPECT_EQ(migrate_admin(db, admin_all_on(), &ok), kAllProgress);
    EXPECT_TRUE(ok);
    EXPECT_EQ(versions(db), kAllTables); // no row of tabellenversion's own
    // user_tables is compared with a sorted list, so tabellenversion is added first and the list
    // is sorted after that.
    QStringList tables = kAllTables.keys();
    tables << "tabellenversion";
    tables.sort();
    EXPECT_EQ(user_tables(db), tables);
    EXPECT_TRUE(admin_log().isEmpty()) << admin_log().join('\n').toStdString();

    // A second start changes nothing and announces the same groups.
    const QStringList before = schema(db);
    EXPECT_EQ(migrate_admin(db, admin_all_on()), kAllProgress);
    EXPECT_EQ(schema(db), before);
    EXPECT_TRUE(admin_log().isEmpty());
}

// Turning off one switch at a time must remove exactly that group's announcement and tables, and
// nothing else.
TEST_F(AdminDbTest, EachGateLeavesOutExactlyItsTablesAndItsAnnouncement) {
    struct Gate {
        // A pointer to a bool member lets one loop turn off a different switch of
        // TMigrationSwitches in each case.
        bool TMigrationSwitches::*show;
        QString text;
        QStringList tables;
    };
    // The telnet case has an empty text and no tables, so nothing is removed from the
    // expectations: with telnet off, the full progress and every table, telnet and api_telnet
    // included, must still appear.
    const Gate gates[] = {
        {&TMigrationSwitches::qualify, "Datenbankversionsprüfung Überwachung", {"qualify", "api_qualify"}},
        {&TMigrationSwitches::iow, "Datenbankversionsprüfung IOW", {"iow", "api_iow_out", "api_iow_in"}},
        {&TMigrationSwitches::websocket,
         "Datenbankversionsprüfung WebSocket",
         {"api_websocket", "websocket"}},
        {&TMigrationSwitches::timer, "Datenbankversionsprüfung Timer", {"timer"}},
        {&TMigrationSwitches::battery, "Datenbankversionsprüfung Battery", {"battery", "api_battery"}},
        // Telnet runs whatever its switch says.
        {&TMigrationSwitches::telnet, QString(), {}},
    };
    for (const Gate& gate : gates) {
        SCOPED_TRACE(gate.text.toStdString());
        // Each case starts from a missing file, so tables left by the previous case cannot hide a
        // gate that failed to leave its tables out.
        QFile::remove(db);
        TMigrationSwitches shows = admin_all_on();
        shows.*gate.show = false;
        Progress expectedProgress = kAllProgress;
        // An empty gate text removes nothing, because no announcement in kAllProgress is empty.
        expectedProgress.removeIf([&](const auto& p) { return p.second == gate.text; });
        Versions expected = kAllTables;
        for (const QString& table : gate.tables)
            expected.remove(table);
        EXPECT_EQ(migrate_admin(db, shows), expectedProgress);
        EXPECT_EQ(versions(db), expected);
        for (const QString& table : gate.tables)
            EXPECT_FALSE(user_tables(db).contains(table)) << table.toStdString();
    }
}

TEST_F(AdminDbTest, OneSchemaWhicheverProgramMigratesFirst) {
    // Every combination of the six switches would take long under sanitizers: the two ends and a
    // fixed random sample between them.
    std::mt19937 random(20240425);
    // Combination 0 turns every switch off and 63 turns them all on. Eight more values in 0..63
    // come from a generator with a fixed seed, so every run tests the same sample.
    QList<unsigned> combinations = {0u, 63u};
    for (int i = 0; i < 8; ++i)
        combinations << unsigned(random() % 64);
    for (const unsigned bits : combinations) {
        SCOPED_TRACE(bits);
        TMigrationSwitches shows;
        bool TMigrationSwitches::*members[] = {&TMigrationSwitches::qualify, &TMigrationSwitches::iow,
                                               &TMigrationSwitches::telnet,  &TMigrationSwitches::websocket,
                                               &TMigrationSwitches::timer,   &TMigrationSwitches::battery};
        // Bit i sets the i-th member of the array. For example, 5 (binary 000101) turns on qualify
        // and telnet and leaves iow, websocket, timer and battery off.
        for (int i = 0; i < 6; ++i)
            shows.*members[i] = (bits >> i) & 1u;

        // Two temporary directories let both files have the same name while staying separate. Both
        // files are removed when the directories go out of scope at the end of each iteration.
        QTemporaryDir serviceFirst;
        QTemporaryDir adminFirst;
        const QString a = serviceFirst.filePath("bvwins.mdb");
        const QString b = adminFirst.filePath("bvwins.mdb");
        // File a is migrated by the service first and then by the administration; file b gets the
        // reverse order. Return values are ignored here because any difference in outcome shows up
        // in the shape comparison.
        run_service_migration(a, shows, {});
        migrate_admin(a, shows);
        migrate_admin(b, shows);
        run_service_migration(b, shows, {});
        EXPECT_EQ(shape_of(a), shape_of(b));
    }
    EXPECT_TRUE(admin_log().isEmpty()) << admin_log().join('\n').toStdString();
}

// The service and the administration migrate one new file on two threads at the same time. Each
// round must end with no exception, a successful administration run, and the same shape as a
// reference file migrated by the two programs one after the other.
TEST_F(AdminDbTest, BothProgramsMigratingOneFreshFileAtOnceEndWithTheSameSchema) {
    QTemporaryDir refDir;
    const QString reference = refDir.filePath("ref.mdb");
    migrate_admin(reference, admin_all_on());
    run_service_migration(reference, admin_all_on(), {});

    // Thread interleaving varies from run to run, so three rounds are tried. Each round removes
    // and recreates the file, so one round leaves nothing behind for the next.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QFile::remove(db);
        // The file exists before either thread starts, so both threads open an existing file.
        TSchemaRunner::create_mdb_file(db);
        std::string serviceError;
        bool adminOk = false;
        std::thread service([&] {
            // The service run reports failure by throwing. Catching inside the thread keeps the
            // exception from leaving the thread, which would call std::terminate, and the message
            // is saved for EXPECT_EQ to show.
            try {
                run_service_migration(db, admin_all_on(), {});
            } catch (const std::exception& e) {
                serviceError = e.what();
            }
        });
        std::thread admin([&] { migrate_admin(db, admin_all_on(), &adminOk); });
        service.join();
        admin.join();
        EXPECT_EQ(serviceError, "");
        EXPECT_TRUE(adminOk);
        EXPECT_EQ(shape_of(db), shape_of(reference));
        EXPECT_TRUE(admin_log().isEmpty()) << admin_log().join('\n').toStdString();
    }
}

// A separate service process is started on a file the administration migrated first. It must
// report the file as present exactly once, log no mdb Fehler, and leave the shape as it was.
TEST_F(AdminDbTest, TheServiceProgramChangesNothingOnAnAdministrationMigratedFile) {
    ServiceProcess svc;
    const QString file = svc.programDir() + "bvwins.mdb";
    // The administration log goes to the process's program directory, which is where the last
    // expectation reads it.
    set_admin_log_dir(svc.programDir());
    ASSERT_TRUE(run_admin_migration(file, admin_all_on(), {}));
    const Shape before = shape_of(file);

    ASSERT_TRUE(svc.start("[wartung]\nlogfile_check_intervall=0\n")) << svc.stderrText().toStdString();
    // The service is stopped only after this announcement appears in its log, or after 20 seconds,
    // which fails the ASSERT. The later shape check therefore covers a service that has run its
    // groups up to this point.
    ASSERT_TRUE(svc.waitForLog("Datenbankversionsprüfung Aktionen", 20000)) << svc.stderrText().toStdString();
    EXPECT_EQ(svc.stop(20000), 0);
    EXPECT_TRUE(svc.logLines().filter(QStringLiteral("DB vorhanden [%1]").arg(file)).size() == 1);
    EXPECT_TRUE(svc.logLines().filter("mdb Fehler").isEmpty()) << svc.logLines().join('\n').toStdString();
    EXPECT_EQ(shape_of(file), before);
    EXPECT_TRUE(schema_test::admin_log_lines(svc.programDir()).isEmpty());
}

// The service leaves sds at step 4 and textverarbeitung_zeile at step 1. The administration must
// then apply its added steps to tables that already hold rows, keep those values, and give the new
// columns their defaults.
TEST_F(AdminDbTest, AfterTheServiceTheAdministrationStepsRunOnTablesThatHoldRows) {
    run_service_migration(db, admin_all_on(), {});
    // These ASSERTs confirm the starting steps, so the run below must apply exactly one added step
    // to each of these tables.
    ASSERT_EQ(versions(db).value("sds"), 4);
    ASSERT_EQ(versions(db).value("textverarbeitung_zeile"), 1);
    exec(db, "INSERT INTO sds (BEZEICHNUNG, CALLING_IDENTITY, TYP) VALUES ('Leitstelle', '1234', 2)");
    exec(db, "INSERT INTO textverarbeitung_zeile (BEZEICHNUNG, CONFIGID, LINE, KEYWORD) VALUES ('Ort', 7, 3, "
             "'ORT:')");
    // An index of api_zvei's first step still holds the name that the original gave api_melder's.
    exec(db, "CREATE UNIQUE INDEX IX_UN_KEY_KUERZEL_ZVEIID ON api_zvei (APIKEY, GRUPPENKUERZEL, ZVEIID, ID)");

    bool ok = false;
    migrate_admin(db, admin_all_on(), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(versions(db), kAllTables);
    // quote() returns '' for an empty string and NULL for NULL, so this row shows that PARAMETER
    // defaults to empty text on an existing row. The three SE_ID columns default to 0.
    EXPECT_EQ(one(db,
                  "SELECT BEZEICHNUNG, CALLING_IDENTITY, TYP, SE_ID_REJECT, SE_ID_REQUIRE, SE_ID_REPLACE, "
                  "quote(PARAMETER) FROM sds"),
              "Leitstelle|1234|2|0|0|0|''");
    EXPECT_EQ(
        one(db,
            "SELECT BEZEICHNUNG, CONFIGID, LINE, KEYWORD, SUCHEN_ERSETZEN_ID FROM textverarbeitung_zeile"),
        "Ort|7|3|ORT:|0");
    for (const char* table :
         {"melder", "api_melder", "battery", "api_battery", "suchen_ersetzen", "suchen_ersetzen_detail"})
        EXPECT_TRUE(user_tables(db).contains(table)) << table;
    EXPECT_EQ(columns(db, "suchen_ersetzen_detail"),
              (QStringList{"ID", "BEZEICHNUNG", "TYPID", "SEARCHTEXT", "REGEX", "AKTIV", "ERSETZEN"}));
    // The index with this name must cover exactly these three columns and belong to api_melder,
    // whatever else exists in the file.
    EXPECT_EQ(index_columns(db, "IX_UN_KEY_KUERZEL_MELDERID"),
              (QStringList{"APIKEY", "GRUPPENKUERZEL", "MELDERID"}));
    EXPECT_EQ(one(db, "SELECT tbl_name FROM sqlite_master WHERE name = 'IX_UN_KEY_KUERZEL_MELDERID'"),
              "api_melder");
    exec(db, "INSERT INTO api_melder (APIKEY, GRUPPENKUERZEL, MELDERID) VALUES ('k', 'g', 1)");
    // The second row differs from the first only in letter case and must be rejected. Uniqueness
    // over APIKEY, GRUPPENKUERZEL and MELDERID therefore ignores case: ('k','g',1) and ('K','G',1)
    // collide.
    EXPECT_THROW(exec(db, "INSERT INTO api_melder (APIKEY, GRUPPENKUERZEL, MELDERID) VALUES ('K', 'G', 1)"),
                 std::runtime_error);
    EXPECT_TRUE(admin_log().isEmpty()) << admin_log().join('\n').toStdString();
}

TEST_F(AdminDbTest, RunnerEdgeCases) {
    TDatabasePreWorkerClass worker;
    // Before a connection every group raises.
    EXPECT_THROW(worker.create_all_table_versions_ado(), TDatabaseError);
    worker.set_mdbfile(db);
    ASSERT_TRUE(QFile::exists(db));
    worker.create_connection();
    worker.create_all_table_versions_ado();

    // A table without a version row gets the row (name, 1) and its later steps.
    exec(db, "DROP TABLE suchen_ersetzen_detail; DELETE FROM tabellenversion WHERE TABLENAME = "
             "'suchen_ersetzen_detail'");
    // The step-1 script runs by hand with its markers stripped. This recreates the table at step 1
    // with no version row, so the next run must insert (name, 1) and then apply step 2, giving
    // version 2 and the ERSETZEN column.
    exec(db, QString(admin_script_set().step("suchen_ersetzen_detail", 1).script).remove("[EXEC]"));
    // A version row whose table is missing: nothing is created again.
    exec(db, "DROP TABLE suchen_ersetzen");
    // A table at its last step runs no statement: the index it lost by hand stays lost.
    exec(db, "DROP INDEX IX_UN_ZVEI_SIRENE");
    worker.create_all_table_versions_ado();
    EXPECT_EQ(versions(db).value("suchen_ersetzen_detail"), 2);
    EXPECT_TRUE(columns(db, "suchen_ersetzen_detail").contains("ERSETZEN"));
    EXPECT_FALSE(user_tables(db).contains("suchen_ersetzen"));
    // The runner decides by the version row, not by whether the table exists: suchen_ersetzen
    // keeps version 1 and is not created again.
    EXPECT_EQ(versions(db).value("suchen_ersetzen"), 1);
    EXPECT_EQ(one(db, "SELECT count(*) FROM sqlite_master WHERE name = 'IX_UN_ZVEI_SIRENE'"), "0");

    // The fms group repeats chains that the core group has run already: nothing happens.
    const QStringList before = schema(db);
    worker.create_fms_table_versions();
    EXPECT_EQ(schema(db), before);

    // Script splitting: no marker, one statement; text after the last marker does not run.
    EXPECT_TRUE(worker.create_table("CREATE TABLE one_statement (A INTEGER)"));
    EXPECT_TRUE(
        worker.create_table("  CREATE TABLE first (A INTEGER);[EXEC]CREATE TABLE after_last (A INTEGER);"));
    EXPECT_TRUE(worker.create_table("   "));
    EXPECT_TRUE(user_tables(db).contains("one_statement"));
    EXPECT_TRUE(user_tables(db).contains("first"));
    EXPECT_FALSE(user_tables(db).contains("after_last"));
    EXPECT_TRUE(admin_log().isEmpty());

    // A failing statement is logged and the script goes on.
    EXPECT_TRUE(
        worker.create_table("CREATE TABLE first (A INTEGER);[EXEC]CREATE TABLE second (A INTEGER);[EXEC]"));
    EXPECT_TRUE(user_tables(db).contains("second"));
    ASSERT_EQ(admin_log_texts().size(), 1);
    EXPECT_TRUE(admin_log_texts()[0].startsWith("Fehler beim Erzeugen von SQL:["))
        << admin_log_texts()[0].toStdString();
}

// Three paths must each end the run before any announcement, return false, and log one line: a
// file of junk bytes, a directory, and a path under directories that do not exist. The junk file
// must keep its 4096 bytes.
TEST_F(AdminDbTest, APathThatCannotBeADatabaseEndsTheRunWithMdbFehler) {
    QFile junk(db);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    const QString missingDir = dir.filePath("no/such/dir/bvwins.mdb");
    for (const QString& path : {db, dir.path(), missingDir}) {
        SCOPED_TRACE(path.toStdString());
        bool ok = true;
        EXPECT_TRUE(migrate_admin(path, admin_all_on(), &ok).isEmpty());
        EXPECT_FALSE(ok);
    }
    const QStringList lines = admin_log_texts();
    // One log line per failed run, so three paths give three lines.
    ASSERT_EQ(lines.size(), 3);
    for (const QString& line : lines)
        EXPECT_TRUE(QRegularExpression("^mdb Fehler: .+").match(line).hasMatch()) << line.toStdString();
    EXPECT_EQ(QFile(db).size(), 4096);
}

// Every service step must appear unchanged in the administration set, which may add only the five
// steps listed below.
TEST(AdminSchemaScripts, TheAddedStepsAreCompleteStatementsOnTopOfTheServiceSet) {
    const TScriptSet& admin = admin_script_set();
    const TScriptSet& service = service_script_set();
    for (const QString& table : service.tables()) {
        for (int step = 1; step <= service.step_count(table); ++step)
            EXPECT_EQ(admin.step(table, step).script, service.step(table, step).script);
    }
    const QList<QPair<QString, int>> added = {{"sds", 5},
                                              {"textverarbeitung_zeile", 2},
                                              {"suchen_ersetzen", 1},
                                              {"suchen_ersetzen_detail", 1},
                                              {"suchen_ersetzen_detail", 2}};
    int steps = 0;
    // Each table adds the steps it has beyond the service set. For example, sds with five
    // administration steps and four service steps adds one; suchen_ersetzen_detail, which the
    // service set lacks, adds two. The total must equal the five listed steps.
    for (const QString& table : admin.tables())
        steps += admin.step_count(table) - (service.has_table(table) ? service.step_count(table) : 0);
    EXPECT_EQ(steps, added.size());
    for (const auto& [table, step] : added) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(table).arg(step).toStdString());
        const QString script = admin.step(table, step).script;
        // Every added script ends in [EXEC], so the last part of the split is empty and is
        // dropped. Each remaining part must be one statement that sqlite3_complete accepts,
        // containing exactly one semicolon.
        ASSERT_TRUE(script.endsWith("[EXEC]"));
        // Steps after the first must end by updating their own version row. Step 1 needs no such
        // update, because the runner itself inserts (name, 1), as RunnerEdgeCases shows.
        if (step > 1) {
            EXPECT_TRUE(script.endsWith(version_update_statement(table, step)));
        }
        QStringList parts = script.split("[EXEC]");
        parts.removeLast();
        for (const QString& part : parts) {
            const QByteArray text = part.trimmed().toUtf8();
            EXPECT_TRUE(sqlite3_complete(text.constData())) << text.constData();
            EXPECT_EQ(text.count(';'), 1) << text.constData();
        }
    }
}

} // namespace
