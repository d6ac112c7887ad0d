// The data module and the key, group and vehicle routines on a migrated database file.

#include "admin/db/db_routine.h"
#include "admin/db/dm1.h"
#include "admin/db/unit_db_api.h"
#include "admin_db_fixture.h"
#include "common/schema/database_error.h"

#include <QSignalSpy>
#include <QSqlField>
#include <QSqlRecord>

using namespace schema_test;

namespace {

// Each test starts on a freshly migrated file with the data module's connection open.
class DataModuleTest : public AdminDbTest {
protected:
    void SetUp() override {
        AdminDbTest::SetUp();
        ASSERT_TRUE(run_admin_migration(db, admin_all_on(), {}));
        dm.open_connection(db);
    }
    // One column's values in row order, as text.
    QStringList column(const TDMQuery& query, const QString& name) const {
        QStringList values;
        for (int row = 0; row < query.rowCount(); ++row)
            values << query.value(row, name).toString();
        return values;
    }

    TDM1 dm;
};

TEST_F(DataModuleTest, KeysAreStoredOnceWithEmptyTextsAsEmptyAndTheGridFollows) {
    dm.qry_api_keys.open();
    QSignalSpy refresh(&dm, &TDM1::api_keys_refresh_enabled);
    // A null customer number is stored as empty text, as quote() shows with ''; the refresh signal
    // fires once with true, since a key now exists.
    EXPECT_TRUE(insert_db_api_keys(dm, "ABCD123456XYZ", QString()));
    EXPECT_EQ(one(db, "SELECT APIKEY, quote(KDNR) FROM api_keys"), "ABCD123456XYZ|''");
    ASSERT_EQ(refresh.size(), 1);
    EXPECT_TRUE(refresh.last().at(0).toBool());

    // Written elsewhere, shown by the requery that follows the failed insert.
    exec(db, "INSERT INTO api_keys (APIKEY, KDNR) VALUES ('ZZZZ999999', '999999')");
    // The same key in lower case breaks the key column's uniqueness: the insert fails and leaves
    // one prefixed line in the administration log.
    EXPECT_FALSE(insert_db_api_keys(dm, "abcd123456xyz", "123456"));
    EXPECT_EQ(column(dm.qry_api_keys, "APIKEY"), (QStringList{"ABCD123456XYZ", "ZZZZ999999"}));
    ASSERT_EQ(admin_log_texts().size(), 1);
    EXPECT_TRUE(admin_log_texts()[0].startsWith("!! DB-Error:[UNIQUE constraint failed: api_keys.APIKEY"))
        << admin_log_texts()[0].toStdString();

    EXPECT_TRUE(exists_db_api_keys_with_kdnr(dm, "999999"));
    EXPECT_FALSE(exists_db_api_keys_with_kdnr(dm, "123456"));
    // The empty string matches the first key's stored '' number.
    EXPECT_TRUE(exists_db_api_keys_with_kdnr(dm, QString())); // the first key's empty number
}

TEST_F(DataModuleTest, GroupsAreCheckedRenamedAndDeletedWithTheirKey) {
    ASSERT_TRUE(insert_db_api_keys(dm, "KEY1000001", "000001"));
    EXPECT_GT(insert_db_api_kuerzel(dm, "KEY1000001", "FW1", "Feuerwehr"), 0);
    // A group that differs only in letter case is refused with 0 and one logged line.
    EXPECT_EQ(insert_db_api_kuerzel(dm, "KEY1000001", "fw1", "doppelt"), 0);
    EXPECT_EQ(admin_log_texts().size(), 1);

    // Checking an existing group renames it and returns true, and does so again with the same
    // name; an unknown group returns false and adds no row.
    EXPECT_TRUE(check_db_api_kuerzel(dm, "KEY1000001", "FW1", "Feuerwehr Nord"));
    EXPECT_EQ(one(db, "SELECT GRUPPENNAME FROM api_kuerzel"), "Feuerwehr Nord");
    EXPECT_TRUE(check_db_api_kuerzel(dm, "KEY1000001", "FW1", "Feuerwehr Nord"));
    EXPECT_FALSE(check_db_api_kuerzel(dm, "KEY1000001", "FW2", "Feuerwehr"));
    EXPECT_EQ(one(db, "SELECT count(*) FROM api_kuerzel"), "1");

    // A key whose groups cannot be deleted still loses its own row.
    exec(db, "ALTER TABLE api_kuerzel RENAME TO api_kuerzel_weg");
    // With the groups' table renamed, deleting the groups fails and is logged, yet the key's row
    // is still deleted.
    delete_db_api_keys(dm, "KEY1000001");
    EXPECT_EQ(one(db, "SELECT count(*) FROM api_keys"), "0");
    ASSERT_EQ(admin_log_texts().size(), 2);
    EXPECT_TRUE(admin_log_texts()[1].startsWith("!! DB-Error:[no such table: api_kuerzel"));
    // Reads are unguarded.
    EXPECT_THROW(check_db_api_kuerzel(dm, "KEY1000001", "FW1", "x"), TDatabaseError);
}

TEST_F(DataModuleTest, VehiclesOfOneKeyMayShareTheirCode) {
    // The same code twice under one key is accepted; the IDs follow each other and null texts are
    // stored as ''.
    const int first = insert_db_remote_fms(dm, "KEY1000001", "40-1", "OPTA1", "HLF", "1234567");
    const int second = insert_db_remote_fms(dm, "KEY1000001", "40-1", QString(), "RTW", QString());
    EXPECT_GT(first, 0);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(
        rows(db,
             "SELECT ID, APIKEY, KENNUNG, quote(OPTA), BEZEICHNUNG, quote(ISSI) FROM remote_fms ORDER BY ID"),
        (QStringList{QString("%1|KEY1000001|40-1|'OPTA1'|HLF|'1234567'").arg(first),
                     QString("%1|KEY1000001|40-1|''|RTW|''").arg(second)}));
    // The key is matched without regard to letter case.
    EXPECT_TRUE(delete_db_remote_fms_with_apikey(dm, "key1000001"));
    EXPECT_EQ(one(db, "SELECT count(*) FROM remote_fms"), "0");
    exec(db, "DROP TABLE remote_fms");
    EXPECT_FALSE(delete_db_remote_fms_with_apikey(dm, "KEY1000001"));
    // With the table gone, delete returns false and insert returns 0; each leaves one logged line,
    // two in all.
    EXPECT_EQ(insert_db_remote_fms(dm, "KEY1000001", "1", "2", "3", "4"), 0);
    EXPECT_EQ(admin_log_texts().size(), 2);
}

// Logged writes the bare database message, Prefixed wraps it in "!! DB-Error:[...]", Silent writes
// nothing, and Unguarded throws TDatabaseError.
TEST_F(DataModuleTest, TheFourWaysOfHandlingAFailedWrite) {
    const QString bad = QStringLiteral("INSERT INTO no_table (A) VALUES (:A)");
    struct Case {
        TDbFailure failure;
        QStringList lines;
    };
    const Case cases[] = {
        {TDbFailure::Logged, {"no such table: no_table"}},
        {TDbFailure::Prefixed, {"!! DB-Error:[no such table: no_table]"}},
        {TDbFailure::Silent, {}},
    };
    for (const Case& c : cases) {
        // The log directory is removed before each case, so each case sees only its own lines.
        QDir(dir.filePath("log")).removeRecursively();
        EXPECT_FALSE(db_write(dm, c.failure, bad, {{":A", 1}}));
        EXPECT_EQ(admin_log_texts(), c.lines);
    }
    EXPECT_THROW(db_write(dm, TDbFailure::Unguarded, bad, {{":A", 1}}), TDatabaseError);
    // The unguarded write still succeeds normally; a null QString is stored as '' and false as 0.
    EXPECT_TRUE(db_write(dm, TDbFailure::Unguarded,
                         "INSERT INTO qualify (BEZEICHNUNG, AKTIV) VALUES (:B, :A)",
                         {{":B", QString()}, {":A", false}}));
    EXPECT_EQ(one(db, "SELECT quote(BEZEICHNUNG), AKTIV FROM qualify"), "''|0");
}

TEST_F(DataModuleTest, KeyDetailsFollowTheCurrentKey) {
    QSignalSpy refresh(&dm, &TDM1::api_keys_refresh_enabled);
    // Opened with false, the websocket query stays closed; the same call with true opens it.
    dm.open_start_queries(false);
    ASSERT_EQ(refresh.size(), 1);
    EXPECT_FALSE(refresh.last().at(0).toBool()); // no keys: "Gruppen aktualisieren" disabled
    EXPECT_EQ(dm.qry_api_kuerzel.rowCount(), 0);
    EXPECT_EQ(dm.qry_remote_fms.rowCount(), 0);
    EXPECT_FALSE(dm.qry_websocket.is_open());

    exec(db,
         "INSERT INTO api_kuerzel VALUES ('KEYB', 'B2', 'b2'), ('KEYA', 'A2', 'a2'), ('KEYA', 'A1', 'a1'); "
         "INSERT INTO api_fms (APIKEY, KENNUNG, FMSID) VALUES ('KEYB', '42', 1); "
         "INSERT INTO remote_fms (APIKEY, KENNUNG, BEZEICHNUNG) VALUES ('KEYA', '1', 'Z'), ('KEYA', '2', "
         "'Y')");
    ASSERT_TRUE(insert_db_api_keys(dm, "KEYB", "B"));
    ASSERT_TRUE(insert_db_api_keys(dm, "KEYA", "A"));
    // The requery after each insert reloaded the details for the first key.
    EXPECT_EQ(refresh.size(), 3);
    EXPECT_TRUE(refresh.last().at(0).toBool());
    // The first key is KEYA: its groups and its remote vehicles show sorted by code and by name,
    // and it has no api_fms row.
    EXPECT_EQ(column(dm.qry_api_kuerzel, "GRUPPENKUERZEL"), (QStringList{"A1", "A2"}));
    EXPECT_EQ(column(dm.qry_remote_fms, "BEZEICHNUNG"), (QStringList{"Y", "Z"}));
    EXPECT_EQ(dm.qry_api_fms.rowCount(), 0);

    // Row 1 is KEYB, so its group and its vehicle show and KEYA's remote vehicles go away.
    EXPECT_TRUE(dm.ds_api_keysDataChange(1));
    EXPECT_EQ(column(dm.qry_api_kuerzel, "GRUPPENKUERZEL"), (QStringList{"B2"}));
    EXPECT_EQ(column(dm.qry_api_fms, "KENNUNG"), (QStringList{"42"}));
    EXPECT_EQ(dm.qry_remote_fms.rowCount(), 0);

    dm.qry_api_keys.close();
    // With the key query closed, the change returns false and the details keep what they showed.
    EXPECT_FALSE(dm.ds_api_keysDataChange(0));
    EXPECT_EQ(column(dm.qry_api_kuerzel, "GRUPPENKUERZEL"), (QStringList{"B2"})); // left alone
}

TEST_F(DataModuleTest, LinesAndCatalogueDetailsFollowTheirMaster) {
    // Configuration 1 is named B and configuration 2 is named A, so sorting by name puts ID 2
    // first.
    exec(db, "INSERT INTO textverarbeitung (ID, BEZEICHNUNG) VALUES (1, 'B'), (2, 'A'); "
             "INSERT INTO textverarbeitung_zeile (CONFIGID, TYP, LINE, KEYWORD) VALUES "
             "(1, 0, 3, ''), (2, 2, 0, '^E:'), (2, 1, 0, 'Ort')");
    exec(db, "INSERT INTO suchen_ersetzen (ID, BEZEICHNUNG) VALUES (5, 'Kat'); "
             "INSERT INTO suchen_ersetzen_detail (TYPID, BEZEICHNUNG) VALUES (5, 'zwei'), (5, 'eins'), (6, "
             "'fremd')");
    dm.open_start_queries(true);
    EXPECT_TRUE(dm.qry_websocket.is_open());
    // The first configuration by name is "A" (ID 2); the label is the lines' first column.
    EXPECT_EQ(column(dm.qry_textverarbeitung_zeile, "KEYWORD"), (QStringList{"^E:", "Ort"}));
    // The label is a calculated column named CALCFIELD1 ahead of the table's own columns.
    EXPECT_EQ(dm.qry_textverarbeitung_zeile.headerData(0, Qt::Horizontal).toString(), "CALCFIELD1");
    EXPECT_EQ(dm.qry_textverarbeitung_zeile.data(dm.qry_textverarbeitung_zeile.index(0, 0)).toString(),
              "RegEx ^E:");
    EXPECT_EQ(dm.qry_textverarbeitung_zeile.data(dm.qry_textverarbeitung_zeile.index(1, 0)).toString(),
              "Text Ort");
    dm.ds_textverarbeitungDataChange(1);
    EXPECT_EQ(dm.qry_textverarbeitung_zeile.data(dm.qry_textverarbeitung_zeile.index(0, 0)).toString(),
              "Zeile 3");
    EXPECT_EQ(dm.qry_textverarbeitung_zeile.rowCount(), 1);

    EXPECT_FALSE(dm.qry_suchen_ersetzen.is_open());
    dm.qry_suchen_ersetzen.open();
    // Opening the catalogue loads the details of its first row, ID 5, sorted by name; the row of
    // type 6 stays out.
    EXPECT_EQ(column(dm.qry_suchen_ersetzen_detail, "BEZEICHNUNG"), (QStringList{"eins", "zwei"}));
    dm.ds_suchen_ersetzenDataChange(1); // no such row: no category
    EXPECT_EQ(dm.qry_suchen_ersetzen_detail.rowCount(), 0);

    // After closing, every query is closed, opening one throws, and so does opening a file that
    // does not exist.
    dm.close_connection();
    EXPECT_FALSE(dm.connected());
    EXPECT_FALSE(dm.qry_textverarbeitung.is_open());
    EXPECT_THROW(dm.qry_zvei.open(), TDatabaseError);
    EXPECT_THROW(dm.open_connection(dir.filePath("missing.mdb")), TDatabaseError);
}

// Type 0 gives "Zeile" and the line; type 1 gives "Text", the keyword and "[start]" when there is
// one, then "=>[stop]" only after a start; type 2 gives "RegEx" and the keyword; other types give
// nothing; keywords are cut to 35 characters.
TEST(LineLabel, TextOfEachLineType) {
    struct Case {
        QVariant typ, line, keyword, start, stop;
        QString label;
    };
    const Case cases[] = {
        {0, 3, "x", "", "", "Zeile 3"},
        {1, 0, "K", "A", "B", "Text K [A]=>[B]"},
        {1, 0, "K", "A", "", "Text K [A]"},
        {1, 0, "K", "", "B", "Text K"},
        {1, 0, QVariant(), QVariant(), QVariant(), "Text "},
        {2, 0, "^E:(.*)", "A", "B", "RegEx ^E:(.*)"},
        {3, 0, "K", "", "", ""},
        {-1, 0, "K", "", "", ""},
        {1, 0, QString(50, 'k'), "", "", "Text " + QString(35, 'k')},
    };
    for (const Case& c : cases) {
        QSqlRecord row;
        // The row holds only these five fields, one for each column the label reads.
        const char* names[] = {"TYP", "LINE", "KEYWORD", "STARTKEYWORD", "STOPKEYWORD"};
        const QVariant values[] = {c.typ, c.line, c.keyword, c.start, c.stop};
        for (int i = 0; i < 5; ++i) {
            QSqlField field(names[i]);
            field.setValue(values[i]);
            row.append(field);
        }
        EXPECT_EQ(TDM1::qry_textverarbeitung_zeileCalcFields(row), c.label) << c.label.toStdString();
    }
}

} // namespace
