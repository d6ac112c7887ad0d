// Schema scripts, migration runner and the service's migration entry point, against real SQLite
// files in temporary directories.

#include "common/adminlog/writelogdir.h"
#include "common/schema/database_error.h"
#include "common/schema/schema_runner.h"
#include "common/schema/service_migration.h"
#include "common/schema/sql_data.h"
#include "schema_test_util.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

using namespace schema_test;

namespace {

using Versions = QMap<QString, int>;

// Table versions the service migration is expected to leave, one map per group of tables, so tests
// can combine the groups a run is expected to create.
const Versions kCore = {{"zvei", 3},
                        {"pocsag", 3},
                        {"fms", 5},
                        {"typ_texterkennung", 1},
                        {"texterkennung", 2},
                        {"textverarbeitung", 1},
                        {"textverarbeitung_zeile", 1},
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
                        {"remote_fms", 3}};
// Created together with the core tables even when no switch is set, like kAction.
const Versions kSds = {{"sds", 4}, {"api_sds", 5}};
const Versions kAction = {
    {"actionitem", 1}, {"actionlist", 1}, {"actionlist2item", 1}, {"api_actionlist", 1}};
// The following groups each belong to one of the five migration switches.
const Versions kQualify = {{"qualify", 1}, {"api_qualify", 2}};
const Versions kIow = {{"iow", 3}, {"api_iow_out", 2}, {"api_iow_in", 2}};
const Versions kTelnet = {{"telnet", 1}, {"api_telnet", 2}};
const Versions kWebsocket = {{"api_websocket", 1}, {"websocket", 1}};
const Versions kTimer = {{"timer", 1}};

// QMap::insert(map) lets a later part overwrite an earlier key; the groups here share no table, so
// nothing is lost.
Versions merged(std::initializer_list<Versions> parts) {
    Versions out;
    for (const Versions& p : parts)
        out.insert(p);
    return out;
}

// The five switches, in the order the OptionalGroupsFollowTheirSwitches cases use: qualify, IOW,
// telnet, websocket, timer.
TMigrationSwitches all_on() {
    return TMigrationSwitches{true, true, true, true, true};
}

class SchemaTest : public ::testing::Test {
protected:
    // The admin log is pointed at this test's own temporary directory, so
    // admin_log_lines(dir.path()) sees only lines written during this test.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        set_admin_log_dir(dir.path());
        db = dir.filePath(QStringLiteral("bvwins.mdb"));
    }
    // Default switches leave every optional group off; the returned list holds the lines given to
    // the migration's callback, in order.
    QStringList migrate(const TMigrationSwitches& shows = {}) {
        QStringList log;
        run_service_migration(db, shows, [&log](const QString& line) { log << line; });
        return log;
    }
    // Runs only the first `steps` steps of `table` from the service's set.
    void migrate_table_to(const QString& table, int steps) {
        TScriptSet partial;
        partial.append_step(QStringLiteral("tabellenversion"),
                            service_script_set().step("tabellenversion", 1));
        for (int i = 1; i <= steps; ++i)
            partial.append_step(table, service_script_set().step(table, i));
        // The file may already exist from an earlier call; it is created only when missing.
        if (!QFileInfo::exists(db))
            TSchemaRunner::create_mdb_file(db);
        TSchemaRunner runner(db, partial);
        runner.open_connection();
        runner.create_all_table_versions_ado();
        runner.run_table(table);
    }

    QTemporaryDir dir;
    QString db;
};

TEST_F(SchemaTest, FreshRunCreatesCoreSdsAndActionTablesOnly) {
    // The file does not exist yet, so the first line is the creation line with its path.
    const QStringList log = migrate();
    EXPECT_EQ(log, (QStringList{QStringLiteral("DB fehlt, erzeuge [%1]").arg(db), "Datenbankversionsprüfung",
                                "Datenbankversionsprüfung Tetra", "Datenbankversionsprüfung Aktionen"}));
    const Versions expected = merged({kCore, kSds, kAction});
    EXPECT_EQ(versions(db), expected);
    // Every expected table plus the version table itself, sorted to match user_tables' order.
    QStringList tables = expected.keys();
    tables << QStringLiteral("tabellenversion");
    tables.sort();
    EXPECT_EQ(user_tables(db), tables);
    // Nothing went wrong, so no admin log line was written.
    EXPECT_TRUE(admin_log_lines(dir.path()).isEmpty());
}

TEST_F(SchemaTest, OptionalGroupsFollowTheirSwitches) {
    struct Case {
        const char* name;
        TMigrationSwitches shows;
        const char* line;
        Versions tables;
    };
    const Case cases[] = {
        {"qualify", {true, false, false, false, false}, "Datenbankversionsprüfung Überwachung", kQualify},
        {"iow", {false, true, false, false, false}, "Datenbankversionsprüfung IOW", kIow},
        {"telnet", {false, false, true, false, false}, "Datenbankversionsprüfung Telnet", kTelnet},
        {"websocket", {false, false, false, true, false}, "Datenbankversionsprüfung WebSocket", kWebsocket},
        {"timer", {false, false, false, false, true}, "Datenbankversionsprüfung Timer", kTimer},
    };
    // Each case gets its own directory, file and log, so groups from earlier cases cannot add up.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir own;
        set_admin_log_dir(own.path());
        const QString file = own.filePath(QStringLiteral("x.mdb"));
        QStringList log;
        run_service_migration(file, c.shows, [&log](const QString& l) { log << l; });
        // mid(1) skips the creation line, which names the per-case file; each group's line sits
        // between Tetra and Aktionen.
        EXPECT_EQ(log.mid(1), (QStringList{"Datenbankversionsprüfung", "Datenbankversionsprüfung Tetra",
                                           QString::fromUtf8(c.line), "Datenbankversionsprüfung Aktionen"}));
        EXPECT_EQ(versions(file), merged({kCore, kSds, kAction, c.tables}));
    }
}

TEST_F(SchemaTest, AllSwitchesLogInOrderAndSecondRunChangesNothing) {
    const QStringList first = migrate(all_on());
    EXPECT_EQ(first.mid(1),
              (QStringList{"Datenbankversionsprüfung", "Datenbankversionsprüfung Tetra",
                           "Datenbankversionsprüfung Überwachung", "Datenbankversionsprüfung IOW",
                           "Datenbankversionsprüfung Telnet", "Datenbankversionsprüfung WebSocket",
                           "Datenbankversionsprüfung Timer", "Datenbankversionsprüfung Aktionen"}));
    const Versions all = merged({kCore, kSds, kAction, kQualify, kIow, kTelnet, kWebsocket, kTimer});
    EXPECT_EQ(versions(db), all);
    // The service's script set holds these tables too (see EveryPieceIsOneCompleteStatement), yet
    // the service migration does not create them.
    for (const char* adminOnly : {"melder", "api_melder", "battery", "api_battery"})
        EXPECT_FALSE(user_tables(db).contains(QString::fromLatin1(adminOnly))) << adminOnly;

    const QStringList schemaBefore = schema(db);
    const QStringList second = migrate(all_on());
    // The second run finds the file and starts with the other first line.
    EXPECT_EQ(second.first(), QStringLiteral("DB vorhanden [%1]").arg(db));
    EXPECT_EQ(schema(db), schemaBefore);
    EXPECT_EQ(versions(db), all);
    // Not even the log directory exists, so neither run wrote to the admin log.
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath("log")));
}

TEST_F(SchemaTest, FinalShapeOfTheTablesWithEdgeCases) {
    migrate(all_on());
    // zvei: the siren index replaced the first one.
    EXPECT_EQ(columns(db, "zvei"), (QStringList{"ID", "BEZEICHNUNG", "ZVEI", "AKTIV", "CHECKINTERVAL",
                                                "CHECKRETRYWAIT", "ZVEI_SIRENE"}));
    EXPECT_EQ(index_columns(db, "IX_UN_ZVEI_SIRENE"), (QStringList{"ZVEI", "ZVEI_SIRENE"}));
    // An empty column list means the index no longer exists.
    EXPECT_TRUE(index_columns(db, "IX_UN_ZVEI").isEmpty());
    // api_fms: keyed by ID, six-column unique index, no trace of the first key.
    EXPECT_EQ(one(db, "SELECT name FROM pragma_table_info('api_fms') WHERE pk = 1"), "ID");
    EXPECT_EQ(index_columns(db, "IX_UN_API_FMS"),
              (QStringList{"APIKEY", "GRUPPENKUERZEL", "KENNUNG", "OPTA", "ISSI", "FMSID"}));
    EXPECT_EQ(one(db, "SELECT \"unique\" FROM pragma_index_list('api_fms') WHERE name = 'IX_UN_API_FMS'"),
              "1");
    EXPECT_EQ(one(db, "SELECT count(*) FROM sqlite_master WHERE name = 'PK_api_fms'"), "0");
    // remote_fms: no index at all besides its integer key.
    EXPECT_TRUE(rows(db, "SELECT name FROM pragma_index_list('remote_fms')").isEmpty());
    EXPECT_EQ(columns(db, "remote_fms"),
              (QStringList{"ID", "APIKEY", "KENNUNG", "BEZEICHNUNG", "OPTA", "ISSI"}));
    // sds after its rebuild: SERVICE defaults to '*', the seven-column index is back.
    EXPECT_EQ(one(db, "SELECT dflt_value FROM pragma_table_info('sds') WHERE name = 'SERVICE'"), "'*'");
    EXPECT_EQ(index_columns(db, "IX_UN_SDS").size(), 7);
    EXPECT_EQ(one(db, "SELECT count(*) FROM sqlite_master WHERE name = 'sds_rebuild'"), "0");
    // Link tables of later sources carry the wide group, DELAY and FILTER from their first step.
    for (const char* t : {"api_texterkennung", "api_httptrigger", "api_mqtt", "api_zvei"}) {
        const QStringList cols = columns(db, t);
        EXPECT_TRUE(cols.contains("DELAY") && cols.contains("FILTER")) << t;
    }
    EXPECT_FALSE(columns(db, "api_pocsag").contains("FILTER"));
    EXPECT_FALSE(columns(db, "api_qualify").contains("DELAY"));
    // Every text column compares without regard to case.
    const QStringList textColumns =
        rows(db, "SELECT m.name || '.' || c.name FROM sqlite_master m, pragma_table_info(m.name) c "
                 "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite_%' AND (c.type LIKE '%CHAR%' OR c.type "
                 "= 'TEXT')");
    // Guards against a query that matches nothing, which would let the loop below pass without
    // checking anything.
    ASSERT_GT(textColumns.size(), 100);
    for (const QString& col : textColumns) {
        const QString table = col.section('.', 0, 0);
        const QString sql =
            one(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '%1'").arg(table));
        // The column name, a space, its type, then anything up to COLLATE NOCASE without crossing
        // a comma into the next column; \b keeps ZVEI from matching inside API_ZVEI.
        const QRegularExpression decl(
            QStringLiteral("\\b%1 (VARCHAR|CHAR|TEXT)[^,]*COLLATE NOCASE").arg(col.section('.', 1, 1)));
        EXPECT_TRUE(decl.match(sql).hasMatch()) << col.toStdString();
    }
}

TEST_F(SchemaTest, AlarmPathLookupsUseIndexesOfOurOwn) {
    migrate(all_on());
    // The second run must find the indexes already there and keep them.
    migrate(all_on()); // a second run finds them there
    const QStringList ours = rows(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND "
                                                     "name LIKE 'bv_ix_%' ORDER BY name"));
    EXPECT_EQ(ours, (QStringList{"bv_ix_api_fms_fmsid", "bv_ix_api_httptrigger_httptriggerid",
                                 "bv_ix_api_mqtt_mqttid", "bv_ix_api_pocsag_pocsagid", "bv_ix_api_sds_sdsid",
                                 "bv_ix_api_telnet_telnetid", "bv_ix_api_zvei_zveiid", "bv_ix_fms_issi"}));
    // The group links of a matched pager row are found through the index, not by a table scan.
    const QString plan = rows(db, QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM api_pocsag WHERE "
                                                 "POCSAGID=1 AND AKTIV<>0 ORDER BY ID"))
                             .join(u'\n');
    EXPECT_TRUE(plan.contains(QStringLiteral("bv_ix_api_pocsag_pocsagid"))) << plan.toStdString();
    EXPECT_TRUE(admin_log_lines(dir.path()).isEmpty());
}

TEST_F(SchemaTest, HandMadeTableWithoutVersionRowGetsItsLaterSteps) {
    TSchemaRunner::create_mdb_file(db);
    // The first step's script with its [EXEC] markers removed is plain SQL, so the table exists
    // without any version row.
    exec(db, QString(service_script_set().step("zvei", 1).script).remove("[EXEC]"));
    exec(db, "INSERT INTO zvei (BEZEICHNUNG, ZVEI) VALUES ('Wache', '12345')");
    migrate();
    EXPECT_EQ(versions(db).value("zvei"), 3);
    // The later steps' new columns fill the existing row with their defaults: '*' for ZVEI_SIRENE
    // and 0 for CHECKINTERVAL.
    EXPECT_EQ(one(db, "SELECT ZVEI || '|' || ZVEI_SIRENE || '|' || CHECKINTERVAL FROM zvei"), "12345|*|0");
    EXPECT_TRUE(admin_log_lines(dir.path()).isEmpty());
}

TEST_F(SchemaTest, TableAboveTheServicesLastStepIsLeftAlone) {
    migrate_table_to("sds", 1);
    // 5 is above the last service step for sds (4 in kSds), so no step may run on it.
    exec(db, "UPDATE tabellenversion SET VERSION = 5 WHERE TABLENAME = 'sds'");
    const QStringList before = rows(db, "SELECT sql FROM sqlite_master WHERE tbl_name = 'sds'");
    migrate();
    EXPECT_EQ(versions(db).value("sds"), 5);
    EXPECT_EQ(rows(db, "SELECT sql FROM sqlite_master WHERE tbl_name = 'sds'"), before);
    EXPECT_TRUE(admin_log_lines(dir.path()).isEmpty());
}

TEST_F(SchemaTest, FailedStatementIsLoggedAndTheScriptGoesOn) {
    TScriptSet set;
    set.append_step("tabellenversion", service_script_set().step("tabellenversion", 1));
    // [EXEC] separates the statements of a step; the second step's middle statement fails on a
    // table that does not exist.
    set.append_step("t", {"CREATE TABLE t ( A INTEGER );[EXEC]"});
    set.append_step(
        "t", {"ALTER TABLE t ADD COLUMN B INTEGER;[EXEC] ALTER TABLE nosuch ADD COLUMN X INTEGER;[EXEC]"
              "ALTER TABLE t ADD COLUMN C INTEGER;[EXEC]" +
              version_update_statement("t", 2)});
    TSchemaRunner::create_mdb_file(db);
    TSchemaRunner runner(db, set);
    runner.open_connection();
    runner.create_all_table_versions_ado();
    runner.run_table("t");
    // The statement after the failing one still ran, and so did the closing version update.
    EXPECT_EQ(columns(db, "t"), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(versions(db).value("t"), 2);
    const QStringList lines = admin_log_lines(dir.path());
    ASSERT_EQ(lines.size(), 1);
    // One line: a time stamp with milliseconds, then the failing statement in brackets.
    EXPECT_TRUE(
        QRegularExpression("^\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d Fehler beim Erzeugen von SQL:\\[.*nosuch.*\\]$")
            .match(lines.first())
            .hasMatch())
        << lines.first().toStdString();
    // The log file is named after today's date.
    EXPECT_TRUE(QFileInfo::exists(
        QDir(dir.path()).filePath("log/admin-" + QDate::currentDate().toString("yyyy-MM-dd") + ".log")));
}

TEST_F(SchemaTest, FailedCreateLeavesNoVersionRowAndIsRetried) {
    TScriptSet broken;
    broken.append_step("tabellenversion", service_script_set().step("tabellenversion", 1));
    // The duplicate column makes the CREATE fail, so the table never exists.
    broken.append_step("t", {"CREATE TABLE t ( A INTEGER, A INTEGER );[EXEC]"});
    broken.append_step("t", {"ALTER TABLE t ADD COLUMN B INTEGER;[EXEC]" + version_update_statement("t", 2)});
    TSchemaRunner::create_mdb_file(db);
    {
        TSchemaRunner runner(db, broken);
        runner.open_connection();
        runner.create_all_table_versions_ado();
        runner.run_table("t");
    }
    EXPECT_FALSE(versions(db).contains("t"));
    EXPECT_FALSE(user_tables(db).contains("t"));
    // One admin log line for the failed CREATE only.
    EXPECT_EQ(admin_log_lines(dir.path()).size(), 1); // step 2 did not run on the missing table

    // No version table step here: the version table is already there from the first run.
    TScriptSet fixed;
    fixed.append_step("t", {"CREATE TABLE t ( A INTEGER );[EXEC]"});
    fixed.append_step("t", broken.step("t", 2));
    TSchemaRunner runner(db, fixed);
    runner.open_connection();
    // Without a version row for t the runner starts at step 1 again, so the corrected CREATE and
    // then step 2 run.
    runner.run_table("t");
    EXPECT_EQ(versions(db).value("t"), 2);
    EXPECT_EQ(columns(db, "t"), (QStringList{"A", "B"}));
}

TEST_F(SchemaTest, RebuildKeepsRowsAndCounterAndRollsBackAsAWhole) {
    // IDs 1, 2 and 3 are handed out below, then row 3 is deleted, so the counter stands above the
    // highest remaining ID.
    migrate_table_to("sds", 3);
    exec(db, "INSERT INTO sds (BEZEICHNUNG, SERVICE) VALUES ('a', '12'); "
             "INSERT INTO sds (BEZEICHNUNG, SERVICE) VALUES ('b', '13'); "
             "INSERT INTO sds (BEZEICHNUNG, SERVICE) VALUES ('c', '14'); DELETE FROM sds WHERE ID = 3;");

    // A hand-changed table that the copy cannot read: the whole step is undone and retried later.
    exec(db, "DROP INDEX IX_UN_SDS; ALTER TABLE sds DROP COLUMN PROTOCOL;");
    // The LIKE pattern also catches a left-over sds_rebuild table, so an unchanged result shows
    // nothing of the failed step remains.
    const QString sdsSchema =
        QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name LIKE 'sds%' ORDER BY name");
    const QStringList before = rows(db, sdsSchema);
    QStringList log = migrate();
    EXPECT_EQ(versions(db).value("sds"), 3);
    EXPECT_EQ(rows(db, sdsSchema), before);
    EXPECT_TRUE(log.contains(QStringLiteral("!! Tabellenumbau [sds] Schritt 4 zurückgenommen")));
    EXPECT_EQ(admin_log_lines(dir.path()).size(), 1);

    // With the column back the rebuild can copy, and the next run retries step 4.
    exec(db, "ALTER TABLE sds ADD COLUMN PROTOCOL VARCHAR(2) COLLATE NOCASE DEFAULT '*'");
    migrate();
    EXPECT_EQ(versions(db).value("sds"), 4);
    // "1a121" is ID 1, BEZEICHNUNG 'a', SERVICE '12', AKTIV 1: rows and their values survived the
    // copy.
    EXPECT_EQ(rows(db, "SELECT ID || BEZEICHNUNG || SERVICE || AKTIV FROM sds ORDER BY ID"),
              (QStringList{"1a121", "2b131"}));
    exec(db, "INSERT INTO sds (BEZEICHNUNG) VALUES ('d')");
    // The new row gets ID 4, not the freed 3, so the AUTOINCREMENT counter survived the rebuild;
    // SERVICE takes its default '*'.
    EXPECT_EQ(one(db, "SELECT ID || SERVICE FROM sds WHERE BEZEICHNUNG = 'd'"), "4*"); // ID 3 is never reused
}

TEST_F(SchemaTest, RolledBackRebuildHoldsTheLaterStepsOfItsTable) {
    TScriptSet set;
    set.append_step("tabellenversion", service_script_set().step("tabellenversion", 1));
    set.append_step("t", {"CREATE TABLE t ( A INTEGER );[EXEC]"});
    // The step built with true is the one the runner rolls back and reports below; its copy reads
    // a column t does not have.
    set.append_step("t", {"CREATE TABLE t_rebuild ( A INTEGER DEFAULT 1 );[EXEC]"
                          "INSERT INTO t_rebuild (A) SELECT NOSUCH FROM t;[EXEC]"
                          "DROP TABLE t;[EXEC]ALTER TABLE t_rebuild RENAME TO t;[EXEC]" +
                              version_update_statement("t", 2),
                          true});
    set.append_step("t", {"ALTER TABLE t ADD COLUMN C INTEGER;[EXEC]" + version_update_statement("t", 3)});
    TSchemaRunner::create_mdb_file(db);
    QStringList log;
    TSchemaRunner runner(db, set, [&log](const QString& line) { log << line; });
    runner.open_connection();
    runner.create_all_table_versions_ado();
    runner.run_table("t");
    // Step 3 did not run after the rollback: the version stays 1 and column C was never added.
    EXPECT_EQ(versions(db).value("t"), 1);
    EXPECT_EQ(columns(db, "t"), QStringList{"A"});
    EXPECT_EQ(log, QStringList{QStringLiteral("!! Tabellenumbau [t] Schritt 2 zurückgenommen")});
}

TEST_F(SchemaTest, SqliteTrapsAreClosed) {
    migrate_table_to("iow", 1);
    exec(db, "INSERT INTO iow (BEZEICHNUNG, SERIALNUMBER, PORT) VALUES ('x', '0001', '1')");
    // INVERTIERT is added to iow after the row above already exists.
    migrate(all_on());
    // A yes/no column added without a default reads 0 in existing rows.
    EXPECT_EQ(one(db, "SELECT typeof(INVERTIERT) || INVERTIERT FROM iow"), "integer0");

    // IDs are never NULL and never handed out twice.
    exec(db, "INSERT INTO zvei (ZVEI) VALUES ('11111'); INSERT INTO zvei (ZVEI) VALUES ('22222'); "
             "DELETE FROM zvei WHERE ZVEI = '22222'; INSERT INTO zvei (ZVEI) VALUES ('33333');");
    // 11111 gets ID 1, 22222 gets ID 2 and is deleted, 33333 gets ID 3; each string is ID, ZVEI
    // and AKTIV, whose default is 1.
    EXPECT_EQ(rows(db, "SELECT ID || ZVEI || AKTIV FROM zvei ORDER BY ID"),
              (QStringList{"1111111", "3333331"}));
    // exec stops at the first statement that fails and throws.
    EXPECT_THROW(exec(db, "INSERT INTO zvei (ID, ZVEI) VALUES (NULL, '44444'); "
                          "INSERT INTO api_keys (APIKEY) VALUES (NULL)"),
                 std::runtime_error);

    // Texts stay texts, also digits with leading zeros in long-text and short-text columns.
    exec(db, "INSERT INTO api_zvei (APIKEY, FILTER, NACHRICHT) VALUES ('k', '007', '007')");
    // Both columns keep '007' as text instead of turning it into the number 7.
    EXPECT_EQ(one(db, "SELECT typeof(FILTER) || FILTER || typeof(NACHRICHT) || NACHRICHT FROM api_zvei"),
              "text007text007");

    // Text compares without regard to case, in WHERE and in unique indexes.
    EXPECT_EQ(one(db, "SELECT count(*) FROM zvei WHERE ZVEI_SIRENE = '*' AND ZVEI = '11111'"), "1");
    exec(db, "INSERT INTO api_keys (APIKEY, KDNR) VALUES ('abcDEF', '1')");
    EXPECT_EQ(one(db, "SELECT KDNR FROM api_keys WHERE APIKEY = 'ABCdef'"), "1");
    // The second key differs from 'abcDEF' only in case and is rejected.
    EXPECT_THROW(exec(db, "INSERT INTO api_keys (APIKEY) VALUES ('ABCDEF')"), std::runtime_error);
}

TEST(SchemaScripts, EveryPieceIsOneCompleteStatement) {
    const TScriptSet& set = service_script_set();
    int pieces = 0;
    for (const QString& table : set.tables()) {
        for (int step = 1; step <= set.step_count(table); ++step) {
            SCOPED_TRACE(QStringLiteral("%1 step %2").arg(table).arg(step).toStdString());
            // Step 1 of each table must create it; every later step must end by setting the
            // table's version to that step.
            const QString script = set.step(table, step).script.trimmed();
            EXPECT_TRUE(script.endsWith("[EXEC]"));
            if (step == 1)
                EXPECT_TRUE(script.startsWith("CREATE TABLE " + table + " ("));
            else
                EXPECT_TRUE(script.endsWith(version_update_statement(table, step)));
            // The text after the last [EXEC] is empty and dropped.
            QStringList parts = script.split("[EXEC]");
            parts.removeLast();
            for (const QString& part : parts) {
                const QByteArray text = part.trimmed().toUtf8();
                ASSERT_TRUE(sqlite3_complete(text.constData())) << text.constData();
                // Complete at the first ';' that ends a statement, and nothing follows it.
                qsizetype end = text.indexOf(';');
                // Moves to the first ';' where the text so far forms a complete statement,
                // skipping ';' inside literals: for "INSERT INTO a VALUES ('x;y');" the first ';'
                // fails sqlite3_complete and the last one passes.
                while (end >= 0 && !sqlite3_complete(text.left(end + 1).constData()))
                    end = text.indexOf(';', end + 1);
                // That ';' must be the last character, so each piece holds exactly one statement.
                EXPECT_EQ(end, text.size() - 1) << text.constData();
                EXPECT_FALSE(text.contains('"')) << "literals are single-quoted: " << text.constData();
                ++pieces;
            }
        }
    }
    // The service's set also holds the administration program's tables.
    EXPECT_TRUE(set.has_table("melder") && set.has_table("api_battery"));
    EXPECT_GT(pieces, 100);
}

TEST_F(SchemaTest, UnopenableDatabaseMakesTheMigrationThrow) {
    const QString missingDir = dir.filePath("no/such/dir/bvwins.mdb");
    QStringList log;
    // The directory does not exist, so creating the file fails after the creation line was logged.
    EXPECT_THROW(run_service_migration(missingDir, {}, [&log](const QString& l) { log << l; }),
                 std::exception);
    EXPECT_EQ(log, QStringList{QStringLiteral("DB fehlt, erzeuge [%1]").arg(missingDir)});

    // A directory where the file should be, and a file that is no database.
    EXPECT_THROW(run_service_migration(dir.path(), {}, {}), TDatabaseError);
    QFile junk(db);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    // 4096 bytes of 'x' are no SQLite file.
    EXPECT_THROW(run_service_migration(db, {}, {}), TDatabaseError);
}

TEST_F(SchemaTest, TwoConnectionsMigratingAtOnceEndWithTheSameSchema) {
    QTemporaryDir refDir;
    const QString reference = refDir.filePath("ref.mdb");
    // Built once by a single run, for the concurrent rounds to compare against.
    run_service_migration(reference, all_on(), {});

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QFile::remove(db);
        TSchemaRunner::create_mdb_file(db);
        // Exceptions cannot leave a thread, so each worker writes its message into its own slot.
        std::string errors[2];
        std::thread workers[2];
        for (int i = 0; i < 2; ++i) {
            workers[i] = std::thread([&, i] {
                try {
                    // Both threads migrate the same freshly created file at once.
                    run_service_migration(db, all_on(), {});
                } catch (const std::exception& e) {
                    errors[i] = e.what();
                }
            });
        }
        for (auto& w : workers)
            w.join();
        EXPECT_EQ(errors[0], "");
        EXPECT_EQ(errors[1], "");
        EXPECT_EQ(schema(db), schema(reference));
        EXPECT_EQ(versions(db), versions(reference));
        // Running at the same time made no statement fail.
        EXPECT_TRUE(admin_log_lines(dir.path()).isEmpty());
    }
}

TEST(AdminLog, AppendsLinesAndSwallowsEveryFailure) {
    QTemporaryDir dir;
    set_admin_log_dir(dir.path());
    writelogdir(QStringLiteral("erste Zeile"));
    writelogdir(QStringLiteral("zweite Zeile äöü"));
    const QStringList lines = admin_log_lines(dir.path());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(
        QRegularExpression("^\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d erste Zeile$").match(lines[0]).hasMatch());
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" zweite Zeile äöü")));
    // The log directory is the log subdirectory, with a trailing slash.
    EXPECT_EQ(admin_log_dir(), QDir(dir.path()).filePath("log") + "/");

    // A program directory below a plain file: no log can be written, and nobody hears of it.
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The parent is a plain file, so the log directory cannot be created.
    set_admin_log_dir(dir.filePath("blocker/sub"));
    EXPECT_NO_THROW(writelogdir(QStringLiteral("geht verloren")));
}

} // namespace

int main(int argc, char** argv) {
    // A Qt application object exists for the whole run before any test starts.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
