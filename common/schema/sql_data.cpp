/*
 * Builds the schema scripts as static TScriptSet objects. Each table gets a first step that
 * creates it, then later steps that change it, and every later step ends by updating the table's
 * own row in tabellenversion to that step's number. Helpers in the anonymous namespace add the
 * groups. service_script_set holds the base built by add_service_scripts, and admin_script_set
 * holds the same base plus add_admin_steps. Each set is built once on first use, and step numbers
 * come only from the order of the append calls, so moving or inserting a call shifts the version
 * that existing databases are compared against.
 */
#include "common/schema/sql_data.h"

namespace {

// Scripts are lists of statements separated by this marker, so each literal statement below ends
// with it, and the appended version update does too.
constexpr const char* kExec = "[EXEC]";

// Adds step 1 with no version update appended and without the rebuild flag. Calling it for a table
// that already has steps would append another step rather than replace step 1.
void first_step(TScriptSet& set, const char* table, const QString& statements) {
    set.append_step(QString::fromLatin1(table), TSchemaStep{statements, false});
}

// The step number is derived from the steps already present. For fms, after step 1 and three later
// calls step_count is 4, so the fifth call appends VERSION=5. The update is concatenated after the
// statements, so it comes last in the step's script. An empty statements string yields a step
// whose only statement is the version update.
void later_step(TScriptSet& set, const char* table, const QString& statements, bool rebuild = false) {
    const QString name = QString::fromLatin1(table);
    const int step = set.step_count(name) + 1;
    set.append_step(name, TSchemaStep{statements + version_update_statement(name, step), rebuild});
}

// Turns a script literal into a QString, decoded as UTF-8.
QString s(const char* text) {
    return QString::fromUtf8(text);
}

// tabellenversion is added first, so it heads tables() and precedes every table whose later steps
// update its rows.
void add_core(TScriptSet& set) {
    first_step(
        set, "tabellenversion",
        s("CREATE TABLE tabellenversion ( TABLENAME VARCHAR(60) COLLATE NOCASE NOT NULL, VERSION INTEGER, "
          "CONSTRAINT PK_tabellenversion PRIMARY KEY (TABLENAME) );[EXEC]"));

    // zvei reaches step 3, and its unique key grows from ZVEI to (ZVEI, ZVEI_SIRENE).
    first_step(set, "zvei",
               s("CREATE TABLE zvei ( ID INTEGER CONSTRAINT PK_zvei PRIMARY KEY AUTOINCREMENT, "
                 "BEZEICHNUNG VARCHAR(255) COLLATE NOCASE, ZVEI CHAR(5) COLLATE NOCASE, "
                 "AKTIV INTEGER NOT NULL DEFAULT 1 );[EXEC]"
                 "CREATE UNIQUE INDEX IX_UN_ZVEI ON zvei (ZVEI);[EXEC]"));
    // Step 2: ADD COLUMN with a DEFAULT gives existing rows that value, here 0 for both columns.
    later_step(set, "zvei",
               s("ALTER TABLE zvei ADD COLUMN CHECKINTERVAL INTEGER DEFAULT 0;[EXEC]"
                 "ALTER TABLE zvei ADD COLUMN CHECKRETRYWAIT INTEGER DEFAULT 0;[EXEC]"));
    // Step 3: the UPDATE puts '*' in every existing row before the new index is built. The old
    // index is dropped first, and the new key has one more column, so rows that were unique under
    // ZVEI alone stay unique and the CREATE cannot fail on them.
    later_step(set, "zvei",
               s("ALTER TABLE zvei ADD COLUMN ZVEI_SIRENE VARCHAR(1) COLLATE NOCASE DEFAULT '*';[EXEC]"
                 "UPDATE zvei SET ZVEI_SIRENE = '*';[EXEC]"
                 "DROP INDEX IF EXISTS IX_UN_ZVEI;[EXEC]"
                 "CREATE UNIQUE INDEX IX_UN_ZVEI_SIRENE ON zvei (ZVEI, ZVEI_SIRENE);[EXEC]"));

    // pocsag reaches step 3, and its unique index over (RIC, SUB) is not touched by the later
    // steps.
    first_step(
        set, "pocsag",
        s("CREATE TABLE pocsag ( ID INTEGER CONSTRAINT PK_pocsag PRIMARY KEY AUTOINCREMENT, "
          "BEZEICHNUNG VARCHAR(255) COLLATE NOCASE, RIC CHAR(7) COLLATE NOCASE, SUB CHAR(1) COLLATE NOCASE, "
          "EXPRESSALARM INTEGER DEFAULT 0, REGEX VARCHAR(255) COLLATE NOCASE, "
          "AKTIV INTEGER NOT NULL DEFAULT 1 );[EXEC]"
          "CREATE UNIQUE INDEX IX_UN_RIC_SUB ON pocsag (RIC, SUB);[EXEC]"));
    later_step(set, "pocsag",
               s("ALTER TABLE pocsag ADD COLUMN CHECKINTERVAL INTEGER DEFAULT 0;[EXEC]"
                 "ALTER TABLE pocsag ADD COLUMN CHECKRETRYWAIT INTEGER DEFAULT 0;[EXEC]"));
    later_step(set, "pocsag", s("ALTER TABLE pocsag ADD COLUMN SONDERFALL INTEGER DEFAULT 0;[EXEC]"));

    // fms reaches step 5. Its unique index keeps the name IX_UN_FMS, and each widening drops it
    // and recreates it, because CREATE UNIQUE INDEX fails while an index of that name still
    // exists.
    first_step(
        set, "fms",
        s("CREATE TABLE fms ( ID INTEGER CONSTRAINT PK_fms PRIMARY KEY AUTOINCREMENT, "
          "BEZEICHNUNG VARCHAR(255) COLLATE NOCASE, KENNUNG VARCHAR(8) COLLATE NOCASE, "
          "STATUS VARCHAR(1) COLLATE NOCASE, REGEX VARCHAR(255) COLLATE NOCASE, TYP INTEGER DEFAULT 0, "
          "AKTIV INTEGER NOT NULL DEFAULT 1, CHECKINTERVAL INTEGER DEFAULT 0, "
          "CHECKRETRYWAIT INTEGER DEFAULT 0 );[EXEC]"
          "CREATE UNIQUE INDEX IX_UN_FMS ON fms (KENNUNG);[EXEC]"));
    // Step 2: IF EXISTS lets the DROP pass even when the index is already gone. The new key adds
    // TYP and STATUS, so each KENNUNG may now appear once per (TYP, STATUS) pair.
    later_step(set, "fms",
               s("DROP INDEX IF EXISTS IX_UN_FMS;[EXEC]"
                 "CREATE UNIQUE INDEX IX_UN_FMS ON fms (KENNUNG, TYP, STATUS);[EXEC]"));
    // Step 3: CURRENTSTATUS has no default, so existing rows hold NULL in it.
    later_step(set, "fms", s("ALTER TABLE fms ADD COLUMN CURRENTSTATUS VARCHAR(1) COLLATE NOCASE;[EXEC]"));
    // Step 4: ISSI must exist before the index naming it is created, so the ALTER comes first.
    // Existing rows hold NULL in ISSI, and SQLite's unique indexes treat NULLs as distinct from
    // each other.
    later_step(set, "fms",
               s("ALTER TABLE fms ADD COLUMN ISSI VARCHAR(8) COLLATE NOCASE;[EXEC]"
                 "DROP INDEX IF EXISTS IX_UN_FMS;[EXEC]"
                 "CREATE UNIQUE INDEX IX_UN_FMS ON fms (KENNUNG, ISSI, TYP, STATUS);[EXEC]"));
    // Widening ISSI to 24 characters: SQLite does not enforce lengths, only the version moves.
    later_step(set, "fms", QString());

    // typ_texterkennung has only step 1, so this file appends no version update for it.
    first_step(set, "typ_texterkennung",
               s("CREATE TABLE typ_texterkennung ( ID INTEGER CONSTRAINT PK_typ_texterkennung PRIMARY KEY "
                 "AUTOINCREMENT, BEZEICHNUNG VARCHAR(255) COLLATE NOCASE, TYP INTEGER DEFAULT 0, "
                 "SEARCHTEXT VARCHAR(255) COLLATE NOCASE, DELETESEARCHTEXT INTEGER NOT NULL DEFAULT 0, "
                 "STOPTEXT VARCHAR(255) COLLATE NOCASE, REGEX VARCHAR(255) COLLATE NOCASE, "
                 "LINEBREAKTYP INTEGER DEFAULT 0, DELIMITER VARCHAR(10) COLLATE NOCASE, "
                 "MULTILINE INTEGER NOT NULL DEFAULT 0, LINE INTEGER DEFAULT 0, "
                 "AKTIV INTEGER NOT NULL DEFAULT 1 );[EXEC]"));

    // texterkennung reaches step 2.
    first_step(
        set, "texterkennung",
        s("CREATE TABLE texterkennung ( ID INTEGER CONSTRAINT PK_texterkennung PRIMARY KEY AUTOINCREMENT, "
          "BEZEICHNUNG VARCHAR(255) COLLATE NOCASE, TYPID INTEGER DEFAULT 0, "
          "SEARCHTEXT VARCHAR(255) COLLATE NOCASE, REGEX VARCHAR(255) COLLATE NOCASE, "
          "AKTIV INTEGER NOT NULL DEFAULT 1 );[EXEC]"));
    // SQLite accepts ADD COLUMN with NOT NULL only when a non-null default is given, as here with
    // 0.
    later_step(set, "texterkennung",
               s("ALTER TABLE texterkennung ADD COLUMN ERSETZEN INTEGER NOT NULL DEFAULT 0;[EXEC]"));

    // Builds the ten column pairs. For i = 1 the text is PART1 VARCHAR(50) COLLATE NOCASE, SEP1
    // VARCHAR(50) COLLATE NOCASE, followed by a comma and space; both %1 markers take the same
    // number. The trailing comma lets the ZUORDNUNG columns follow directly.
    QString parts;
    for (int i = 1; i <= 10; ++i)
        parts +=
            QStringLiteral("PART%1 VARCHAR(50) COLLATE NOCASE, SEP%1 VARCHAR(50) COLLATE NOCASE, ").arg(i);
    // The CREATE statement is joined from three pieces. The pairs sit between REGEX and
    // ZUORDNUNG_STICHWORT, in the order PART1, SEP1 through PART10, SEP10.
    first_step(
        set, "textverarbeitung",
        s("CREATE TABLE textverarbeitung ( ID INTEGER CONSTRAINT PK_textverarbeitung PRIMARY KEY "
          "AUTOINCREMENT, BEZEICHNUNG VARCHAR(255) COLLATE NOCASE, DELIMITER VARCHAR(10) COLLATE NOCASE, "
          "SEARCHTEXT VARCHAR(255) COLLATE NOCASE, REGEX VARCHAR(255) COLLATE NOCASE, ") +
            parts +
            s("ZUORDNUNG_STICHWORT VARCHAR(50) COLLATE NOCASE, ZUORDNUNG_SCHLAGWORT VARCHAR(50) COLLATE "
              "NOCASE, ZUORDNUNG_ZUSATZ VARCHAR(50) COLLATE NOCASE, ZUORDNUNG_ORT VARCHAR(50) COLLATE "
              "NOCASE, "
              "ZUORDNUNG_STRASSE VARCHAR(50) COLLATE NOCASE, ZUORDNUNG_HSNR VARCHAR(50) COLLATE NOCASE, "
              "ZUORDNUNG_PLZ VARCHAR(50) COLLATE NOCASE, USE_COORDINATES INTEGER NOT NULL DEFAULT 1, "
              "PARAMETER TEXT COLLATE NOCASE DEFAULT '', AKTIV INTEGER NOT NULL DEFAULT 1 );[EXEC]"));

    // Step 1 only in the service set. The index over (CONFIGID, BEZEICHNUNG) is not unique, so
    // rows may share both values.
    first_step(
        set, "textverarbeitung_zeile",
        s("CREATE TABLE textverarbeitung_zeile ( ID INTEGER CONSTRAINT PK_sds_textverarbeitung_zeile "
          "PRIMARY KEY AUTOINCREMENT, BEZEICHNUNG VARCHAR(255) COLLATE NOCASE, TYP INTEGER DEFAULT 0, "
          "CONFIGID INTEGER DEFAULT 0, LINE INTEGER DEFAULT 0, JUMPLINE INTEGER DEFAULT 0, "
          "KEYWORD TEXT COLLATE NOCASE, USE_KEYWORD INTEGER DEFAULT 0, REGEX TEXT COLLATE NOCASE, "
          "USE_REGEX INTEGER DEFAULT 0, STARTKEYWORD VARCHAR(255) COLLATE NOCASE, "
          "USE_STARTKEYWORD INTEGER DEFAULT 0, STOPKEYWORD VARCHAR(255) COLLATE NOCASE, "
          "USE_STOPKEYWORD INTEGER DEFAULT 0, STARTREGEX TEXT COLLATE NOCASE, "
          "USE_STARTREGEX INTEGER DEFAULT 0, STOPREGEX TEXT COLLATE NOCASE, USE_STOPREGEX INTEGER DEFAULT 0, "
          "REPLACEREGEX_SEARCH VARCHAR(255) COLLATE NOCASE, REPLACEREGEX_REPLACE VARCHAR(255) COLLATE "
          "NOCASE, "
          "REPLACEREGEX_MODIFIER VARCHAR(20) COLLATE NOCASE, USE_REPLACEREGEX INTEGER DEFAULT 0, "
          "ZUORDNUNG VARCHAR(255) COLLATE NOCASE, PARAMETER TEXT COLLATE NOCASE DEFAULT '', "
          "AKTIV INTEGER NOT NULL DEFAULT 1 );[EXEC]"
          "CREATE INDEX IX_CONFIGID_BESCHREIBUNG ON textverarbeitung_zeile (CONFIGID, BEZEICHNUNG);[EXEC]"));

    // The unique index on PORT allows one row per PORT value, and rows with NULL PORT are not
    // limited by it.
    first_step(set, "httptrigger",
               s("CREATE TABLE httptrigger ( ID INTEGER CONSTRAINT PK_httptrigger PRIMARY KEY AUTOINCREMENT, "
                 "BEZEICHNUNG VARCHAR(255) COLLATE NOCASE, PORT VARCHAR(2) COLLATE NOCASE, "
                 "TIMEOUT INTEGER DEFAULT 0, AKTIV INTEGER NOT NULL DEFAULT 1 );[EXEC]"
                 "CREATE UNIQUE INDEX IX_UN_HTTP ON httptrigger (PORT);[EXEC]"));
    // Step 2 adds three columns in one step, and the update to VERSION=2 follows the last of them.
    later_step(set, "httptrigger",
               s("ALTER TABLE httptrigger ADD COLUMN CHECKINTERVAL INTEGER DEFAULT 0;[EXEC]"
                 "ALTER TABLE httptrigger ADD COLUMN CHECKRETRYWAIT INTEGER DEFAULT 0;[EXEC]"
                 "ALTER TABLE httptrigger ADD COLUMN PARAMETER TEXT COLLATE NOCASE DEFAULT '';[EXEC]"));

    // mqtt has only step 1, which already carries the CHECKINTERVAL, CHECKRETRYWAIT and PARAMETER
    // columns.
    first_step(set, "mqtt",
               s("CREATE TABLE mqtt ( ID INTEGER CONSTRAINT PK_mqtt PRIMARY KEY AUTOINCREMENT, "
                 "BEZEICHNUNG VARCHAR(255) COLLATE NOCASE, TOPIC TEXT COLLATE NOCASE, TYP INTEGER DEFAULT 0, "
                 "COMPARETYP INTEGER DEFAULT 0, COMPAREVALUE VARCHAR(200) COLLATE NOCASE, REGEX TEXT COLLATE "
                 "NOCASE, "
                 "CHECKINTERVAL INTEGER DEFAULT 0, CHECKRETRYWAIT INTEGER DEFAULT 0, "
                 "PARAMETER TEXT COLLATE NOCASE DEFAULT '', AKTIV INTEGER NOT NULL DEFAULT 1 );[EXEC]"));

    // The key is APIKEY itself rather than a counter, so inserting a key that is already stored
    // fails on the primary key.
    first_step(set, "api_keys",
               s("CREATE TABLE api_keys ( APIKEY VARCHAR(100) COLLATE NOCASE NOT NULL, KDNR VARCHAR(6) "
                 "COLLATE NOCASE, "
                 "CONSTRAINT PK_api_keys PRIMARY KEY (APIKEY) );[EXEC]"));

    // The primary key is the pair (APIKEY, GRUPPENKUERZEL), so each key can hold each
    // GRUPPENKUERZEL once. The table reaches step 2.
    first_step(
        set, "api_kuerzel",
        s("CREATE TABLE api_kuerzel ( APIKEY VARCHAR(100) COLLATE NOCASE NOT NULL, "
          "GRUPPENKUERZEL VARCHAR(15) COLLATE NOCASE NOT NULL, GRUPPENNAME VARCHAR(50) COLLATE NOCASE, "
          "CONSTRAINT PK_api_kuerzel PRIMARY KEY (APIKEY, GRUPPENKUERZEL) );[EXEC]"));
    // Widening GRUPPENKUERZEL to 20 characters: only the version moves.
    later_step(set, "api_kuerzel", QString());

    // api_zvei reaches step 3.
    first_step(set, "api_zvei",
               s("CREATE TABLE api_zvei ( ID INTEGER CONSTRAINT PK_api_zvei PRIMARY KEY AUTOINCREMENT, "
                 "APIKEY VARCHAR(100) COLLATE NOCASE, GRUPPENKUERZEL VARCHAR(15) COLLATE NOCASE, "
                 "ZVEIID INTEGER DEFAULT 0, NACHRICHT VARCHAR(255) COLLATE NOCASE, "
                 "AKTIV INTEGER NOT NULL DEFAULT 1 );[EXEC]"
                 "CREATE UNIQUE INDEX IX_UN_KEY_KUERZEL_ZVEIID ON api_zvei (APIKEY, GRUPPENKUERZEL, "
                 "ZVEIID);[EXEC]"));
    // Step 2: FILTER joins the key under a new index name. Existing rows get '' as their FILTER,
    // and new rows may repeat (APIKEY, GRUPPENKUERZEL, ZVEIID) as long as FILTER differs.
    later_step(
        set, "api_zvei",
        s("ALTER TABLE api_zvei ADD COLUMN FILTER TEXT COLLATE NOCASE DEFAULT '';[EXEC]"
          "DROP INDEX IF EXISTS IX_UN_KEY_KUERZEL_ZVEIID;[EXEC]"
          "CREATE UNIQUE INDEX IX_UN_KEY_KUERZEL_ZVEIID_FILTER ON api_zvei (APIKEY, GRUPPENKUERZEL, ZVEIID, "
          "FILTER);[EXEC]"));
    // Step 3: existing rows get DELAY 0.
    later_step(set, "api_zvei", s("ALTER TABLE api_zvei ADD COLUMN DELAY INTEGER DEFAULT 0;[EXEC]"));

    // api_pocsag reaches step 2, and its unique key stays (APIKEY, GRUPPENKUERZEL, POCSAGID).
    first_step(set, "api_pocsag",
               s("CREATE TABLE api_pocsag ( ID INTEGER CONSTRAINT PK_api_pocsag PRIMARY KEY AUTOINCREMENT, "
                 "APIKEY VARCHAR(100) COLLATE NOCASE, GRUPPENKUERZEL VARCHAR(15) COLLATE NOCASE, "
                 "POCSAGID INTEGER DEFAULT 0, NACHRICHT VARCHAR(255) COLLATE NOCASE, "
                 "AKTIV INTEGER NOT NULL DEFAULT 1 );[EXEC]"
                 "CREATE UNIQUE INDEX IX_UN_KEY_KUERZEL_POCSAGID ON api_pocsag (APIKEY, GRUPPENKUERZEL, "
                 "POCSAGID);[EXEC]"));
    // Step 2: existing rows get DELAY 0.
    later_step(set, "api_pocsag", s("ALTER TABLE api_pocsag ADD COLUMN DELAY INTEGER DEFAULT 0;[EXEC]"));

    // The counter is the table's key from the start; the first key over (APIKEY, GRUPPENKUERZEL,
    // KENNUNG) is a unique index of the same name until step 2 replaces it.
    first_step(set, "api_fms",
               s("CREATE TABLE api_fms ( ID INTEGER CONSTRAINT PK_FMS PRIMARY KEY AUTOINCREMENT, "
                 "APIKEY VARCHAR(100) COLLATE NOCASE, GRUPPENKUERZEL VARCHAR(15) COLLATE NOCASE, "
                 "KENNUNG VARCHAR(8) COLLATE NOCASE, FMSID INTEGER DEFAULT 0, NACHRICHT VARCHAR(255) COLLATE "
                 "NOCASE, "
                 "AKTIV INTEGER NOT NULL DEFAULT 1 );[EXEC]"
                 "CREATE UNIQUE INDEX PK_api_fms ON api_fms (APIKEY, GRUPPENKUERZEL, KENNUNG);[EXEC]"));
    // Step 2 removes the index named PK_api_fms. GRUPPENKUERZEL leaves the unique key here and
    // returns in step 6.
    later_step(set, "api_fms",
               s("DROP INDEX IF EXISTS PK_api_fms;[EXEC]"
                 "CREATE UNIQUE INDEX IX_UN_API_FMS ON api_fms (APIKEY, KENNUNG, FMSID);[EXEC]"));
    // Step 3: the key IX_UN_API_FMS keeps its name and is recreated in steps 3, 5 and 6. Each time
    // it gains a column (OPTA, then ISSI, then GRUPPENKUERZEL), so rows unique under the previous
    // key stay unique.
    later_step(set, "api_fms",
               s("ALTER TABLE api_fms ADD COLUMN OPTA VARCHAR(24) COLLATE NOCASE;[EXEC]"
                 "DROP INDEX IF EXISTS IX_UN_API_FMS;[EXEC]"
                 "CREATE UNIQUE INDEX IX_UN_API_FMS ON api_fms (APIKEY, KENNUNG, OPTA, FMSID);[EXEC]"));
    // Step 4: existing rows get DELAY 0.
    later_step(set, "api_fms", s("ALTER TABLE api_fms ADD COLUMN DELAY INTEGER DEFAULT 0;[EXEC]"));
    // Step 5: ISSI has no default, so existing rows hold NULL there.
    later_step(set, "api_fms",
               s("ALTER TABLE api_fms ADD COLUMN ISSI VARCHAR(8) COLLATE NOCASE;[EXEC]"
                 "DROP INDEX IF EXISTS IX_UN_API_FMS;[EXEC]"
                 "CREATE UNIQUE INDEX IX_UN_API_FMS ON api_fms (APIKEY, KENNUNG, OPTA, ISSI, FMSID);[EXEC]"));
    // Step 6 changes only the index, the last step of api_fms.
    later_step(set, "api_fms",
               s("DROP INDEX IF EXISTS IX_UN_API_FMS;[EXEC]"
                 "CREATE UNIQUE INDEX IX_UN_API_FMS ON api_fms (APIKEY, GRUPPENKUERZEL, KENNUNG, OPTA, ISSI, "
                 "FMSID);[EXEC]"));

    // Created at step 1 with GRUPPENKUERZEL of width 20 and with DELAY and FILTER already present.
    // It reaches step 2.
    first_step(
        set, "api_texterkennung",
        s("CREATE TABLE api_texterkennung ( ID INTEGER CONSTRAINT PK_api_texterkennung PRIMARY KEY "
          "AUTOINCREMENT, APIKEY VARCHAR(100) COLLATE NOCASE, GRUPPENKUERZEL VARCHAR(20) COLLATE NOCASE, "
          "TEXTERKENNUNGID INTEGER DEFAULT 0, NACHRICHT VARCHAR(255) COLLATE NOCASE, DELAY INTEGER DEFAULT "
          "0, "
          "FILTER TEXT COLLATE NOCASE, AKTIV INTEGER NOT NULL DEFAULT 1 );[EXEC]"
          "CREATE UNIQUE INDEX IX_UN_KEY_KUERZEL_TEID ON api_texterkennung (APIKEY, GRUPPENKUERZEL, "
          "TEXTERKENNUNGID);[EXEC]"));
    // Step 2: existing rows get TEXTVERARBEITUNGID 0.
    later_step(set, "api_texterkennung",
               s("ALTER TABLE api_texterkennung ADD COLUMN TEXTVERARBEITUNGID INTEGER DEFAULT 0;[EXEC]"));

    // api_httptrigger has only step 1, and its unique key is (APIKEY, GRUPPENKUERZEL,
    // HTTPTRIGGERID).
    first_step(
        set, "api_httptrigger",
        s("CREATE TABLE api_httptrigger ( ID INTEGER CONSTRAINT PK_api_httptrigger PRIMARY KEY "
          "AUTOINCREMENT, APIKEY VARCHAR(100) COLLATE NOCASE, GRUPPENKUERZEL VARCHAR(20) COLLATE NOCASE, "
          "HTTPTRIGGERID INTEGER DEFAULT 0, NACHRICHT VARCHAR(255) COLLATE NOCASE, DELAY INTEGER DEFAULT 0, "
          "FILTER TEXT COLLATE NOCASE, AKTIV INTEGER NOT NULL DEFAULT 1 );[EXEC]"
          "CREATE UNIQUE INDEX IX_UN_KEY_KUERZEL_HTTPTRIGGERID ON api_httptrigger (APIKEY, GRUPPENKUERZEL, "
          "HTTPTRIGGERID);[EXEC]"));

    // api_mqtt has only step 1, and its unique key is (APIKEY, GRUPPENKUERZEL, MQTTID).
    first_step(set, "api_mqtt",
               s("CREATE TABLE api_mqtt ( ID INTEGER CONSTRAINT PK_api_mqtt PRIMARY KEY AUTOINCREMENT, "
                 "APIKEY VARCHAR(100) COLLATE NOCASE, GRUPPENKUERZEL VARCHAR(20) COLLATE NOCASE, "
                 "MQTTID INTEGER DEFAULT 0, NACHRICHT VARCHAR(255) COLLATE NOCASE, DELAY INTEGER DEFAULT 0, "
                 "FILTER TEXT COLLATE NOCASE, AKTIV INTEGER NOT NULL DEFAULT 1 );[EXEC]"
                 "CREATE UNIQUE INDEX IX_UN_KEY_KUERZEL_MQTTID ON api_mqtt (APIKEY, GRUPPENKUERZEL, "
                 "MQTTID);[EXEC]"));

    // remote_fms reaches step 3.
    first_step(set, "remote_fms",
               s("CREATE TABLE remote_fms ( ID INTEGER CONSTRAINT PK_remote_fms PRIMARY KEY AUTOINCREMENT, "
                 "APIKEY VARCHAR(100) COLLATE NOCASE, KENNUNG VARCHAR(8) COLLATE NOCASE, "
                 "BEZEICHNUNG VARCHAR(255) COLLATE NOCASE );[EXEC]"
                 "CREATE UNIQUE INDEX IX_UN_KEY_KENNUNG ON remote_fms (APIKEY, KENNUNG);[EXEC]"));
    // Step 2 drops the unique index over (APIKEY, KENNUNG) and creates none in its place, so from
    // then on the table has no unique constraint but its ID key.
    later_step(set, "remote_fms",
               s("ALTER TABLE remote_fms ADD COLUMN OPTA VARCHAR(24) COLLATE NOCASE DEFAULT '';[EXEC]"
                 "DROP INDEX IF EXISTS IX_UN_KEY_KENNUNG;[EXEC]"));
    // Step 3: ISSI defaults to '' for existing rows.
    later_step(set, "remote_fms",
               s("ALTER TABLE remote_fms ADD COLUMN ISSI VARCHAR(8) COLLATE NOCASE DEFAULT '';[EXEC]"));
}

// sds reaches step 4 in the service set and step 5 in the administration set, and api_sds reaches
// step 5. The fourth sds step is the only step in this file passed with rebuild set. It copies
// every column by name into sds_rebuild and drops sds before the rename. Inserting explicit IDs
// into an AUTOINCREMENT table writes a sqlite_sequence row for sds_rebuild, so the DELETE clears
// that row before the old counter of sds is copied in. The unique index is created after the
// rename, on the final table name.
void add_sds(TScriptSet& set) {
    first_step(set, "sds",
               s("CREATE TABLE sds ( ID INTEGER CONSTRAINT PK_sds PRIMARY KEY AUTOINCREMENT, "
                 "BEZEICHNUNG VARCHAR(255) COLLATE NOCASE, SERVICE VARCHAR(2) COLLATE NOCASE, "
                 "CALLING_IDENTITY_TYPE CHAR(1) COLLATE NOCASE, CALLING_IDENTITY VARCHAR(24) COLLATE NOCASE, "
                 "CALLED_IDENTITY_TYPE CHAR(1) COLLATE NOCASE, CALLED_IDENTITY VARCHAR(24) COLLATE NOCASE, "
                 "AKTIV INTEGER NOT NULL DEFAULT 1 );[EXEC]"
                 "CREATE UNIQUE INDEX IX_UN_SDS ON sds (SERVICE, CALLING_IDENTITY_TYPE, CALLING_IDENTITY, "
                 "CALLED_IDENTITY_TYPE, CALLED_IDENTITY);[EXEC]"));
    // Step 2 drops the index before the ALTERs and builds it last with TYP. The UPDATE sets TYP to
    // 0 on every existing row first.
    later_step(set, "sds",
               s("DROP INDEX IF EXISTS IX_UN_SDS;[EXEC]"
                 "ALTER TABLE sds ADD COLUMN TYP INTEGER DEFAULT 0;[EXEC]"
                 "ALTER TABLE sds ADD COLUMN STATUS VARCHAR(1) COLLATE NOCASE;[EXEC]"
                 "ALTER TABLE sds ADD COLUMN CURRENTSTATUS VARCHAR(1) COLLATE NOCASE;[EXEC]"
                 "UPDATE sds SET TYP = 0;[EXEC]"
                 "CREATE UNIQUE INDEX IX_UN_SDS ON sds (SERVICE, CALLING_IDENTITY_TYPE, CALLING_IDENTITY, "
                 "CALLED_IDENTITY_TYPE, CALLED_IDENTITY, TYP);[EXEC]"));
    // Step 3 works the same way for PROTOCOL: the old index is dropped, every existing row is set
    // to '*', and the index is rebuilt with PROTOCOL as its last column.
    later_step(set, "sds",
               s("DROP INDEX IF EXISTS IX_UN_SDS;[EXEC]"
                 "ALTER TABLE sds ADD COLUMN PROTOCOL VARCHAR(2) COLLATE NOCASE DEFAULT '*';[EXEC]"
                 "UPDATE sds SET PROTOCOL = '*';[EXEC]"
                 "CREATE UNIQUE INDEX IX_UN_SDS ON sds (SERVICE, CALLING_IDENTITY_TYPE, CALLING_IDENTITY, "
                 "CALLED_IDENTITY_TYPE, CALLED_IDENTITY, TYP, PROTOCOL);[EXEC]"));
    // SERVICE gets the default '*': SQLite cannot change a column's default, so the table is rebuilt
    // (the counter's sequence is carried over so that no ID is ever handed out twice).
    later_step(
        set, "sds",
        s("CREATE TABLE sds_rebuild ( ID INTEGER CONSTRAINT PK_sds PRIMARY KEY AUTOINCREMENT, "
          "BEZEICHNUNG VARCHAR(255) COLLATE NOCASE, SERVICE VARCHAR(3) COLLATE NOCASE DEFAULT '*', "
          "CALLING_IDENTITY_TYPE CHAR(1) COLLATE NOCASE, CALLING_IDENTITY VARCHAR(24) COLLATE NOCASE, "
          "CALLED_IDENTITY_TYPE CHAR(1) COLLATE NOCASE, CALLED_IDENTITY VARCHAR(24) COLLATE NOCASE, "
          "AKTIV INTEGER NOT NULL DEFAULT 1, TYP INTEGER DEFAULT 0, STATUS VARCHAR(1) COLLATE NOCASE, "
          "CURRENTSTATUS VARCHAR(1) COLLATE NOCASE, PROTOCOL VARCHAR(2) COLLATE NOCASE DEFAULT '*' );[EXEC]"
          "INSERT INTO sds_rebuild (ID, BEZEICHNUNG, SERVICE, CALLING_IDENTITY_TYPE, CALLING_IDENTITY, "
          "CALLED_IDENTITY_TYPE, CALLED_IDENTITY, AKTIV, TYP, STATUS, CURRENTSTATUS, PROTOCOL) "
          "SELECT ID, BEZEICHNUNG, SERVICE, CALLING_IDENTITY_TYPE, CALLING_IDENTITY, CALLED_IDENTITY_TYPE, "
          "CALLED_IDENTITY, AKTIV, TYP, STATUS, CURRENTSTATUS, PROTOCOL FROM sds;[EXEC]"
          "DELETE FROM sqlite_sequence WHERE name = 'sds_rebuild';[EXEC]"
          "INSERT INTO sqlite_sequence (name, seq) SELECT 'sds_rebuild', seq FROM sqlite_sequence "
          "WHERE name = 'sds';[EXEC]"
          "DROP TABLE sds;[EXEC]"
          "ALTER TABLE sds_rebuild RENAME TO sds;[EXEC]"
          "CREATE UNIQUE INDEX IX_UN_SDS ON sds (SERVICE, CALLING_IDENTITY_TYPE, CALLING_IDENTITY, "
          "CALLED_IDENTITY_TYPE, CALLED_IDENTITY, TYP, PROTOCOL);[EXEC]"),
        true);

    // api_sds starts with the key (APIKEY, GRUPPENKUERZEL, SDSID).
    first_step(
        set, "api_sds",
        s("CREATE TABLE api_sds ( ID INTEGER CONSTRAINT PK_api_sds PRIMARY KEY AUTOINCREMENT, "
          "APIKEY VARCHAR(100) COLLATE NOCASE, GRUPPENKUERZEL VARCHAR(15) COLLATE NOCASE, "
          "SDSID INTEGER DEFAULT 0, NACHRICHT VARCHAR(255) COLLATE NOCASE, "
          "AKTIV INTEGER NOT NULL DEFAULT 1 );[EXEC]"
          "CREATE UNIQUE INDEX IX_UN_KEY_KUERZEL_SDSID ON api_sds (APIKEY, GRUPPENKUERZEL, SDSID);[EXEC]"));
    // Step 2: KENNUNG and OPTA default to '', so existing rows enter the widened key with empty
    // strings rather than NULL. The old index is dropped before the new one under a different name
    // is created.
    later_step(set, "api_sds",
               s("ALTER TABLE api_sds ADD COLUMN KENNUNG VARCHAR(8) COLLATE NOCASE DEFAULT '';[EXEC]"
                 "ALTER TABLE api_sds ADD COLUMN OPTA VARCHAR(24) COLLATE NOCASE DEFAULT '';[EXEC]"
                 "DROP INDEX IF EXISTS IX_UN_KEY_KUERZEL_SDSID;[EXEC]"
                 "CREATE UNIQUE INDEX IX_UN_KEY_KUERZEL_KENN_OPTA_SDSID ON api_sds (APIKEY, GRUPPENKUERZEL, "
                 "KENNUNG, "
                 "OPTA, SDSID);[EXEC]"));
    // Step 3: existing rows get DELAY 0.
    later_step(set, "api_sds", s("ALTER TABLE api_sds ADD COLUMN DELAY INTEGER DEFAULT 0;[EXEC]"));
    // Step 4: existing rows get TEXTVERARBEITUNGID 0.
    later_step(set, "api_sds",
               s("ALTER TABLE api_sds ADD COLUMN TEXTVERARBEITUNGID INTEGER DEFAULT 0;[EXEC]"));
    // Step 5: ISSI has no default, so existing rows hold NULL in the widest key. The index name
    // changes again, which is why the old name is dropped explicitly.
    later_step(
        set, "api_sds",
        s("ALTER TABLE api_sds ADD COLUMN ISSI VARCHAR(8) COLLATE NOCASE;[EXEC]"
          "DROP INDEX IF EXISTS IX_UN_KEY_KUERZEL_KENN_OPTA_SDSID;[EXEC]"
          "CREATE UNIQUE INDEX IX_UN_KEY_KUERZEL_KENN_OPTA_ISSI_SDSID ON api_sds (APIKEY, GRUPPENKUERZEL, "
          "KENNUNG, OPTA, ISSI, SDSID);[EXEC]"));
}

// Every table here is in the set whatever the show switches say. run_service_migration chooses, by
// the switches, which group methods run.
void add_optional_groups(TScriptSet& set) {
    // qualify has only step 1.
    first_step(set, "qualify",
               s("CREATE TABLE qualify ( ID INTEGER CONSTRAINT PK_qualify PRIMARY KEY AUTOINCREMENT, "
                 "BEZEICHNUNG VARCHAR(255) COLLATE NOCASE, AKTIV INTEGER NOT NULL DEFAULT 1 );[EXEC]"));
    // api_qualify starts with the key (APIKEY, GRUPPENKUERZEL, QUALIFYID).
    first_step(set, "api_qualify",
               s("CREATE TABLE api_qualify ( ID INTEGER CONSTRAINT PK_api_qualify PRIMARY KEY AUTOINCREMENT, "
                 "APIKEY VARCHAR(100) COLLATE NOCASE, GRUPPENKUERZEL VARCHAR(15) COLLATE NOCASE, "
                 "QUALIFYID INTEGER DEFAULT 0, NACHRICHT VARCHAR(255) COLLATE NOCASE, "
                 "AKTIV INTEGER NOT NULL DEFAULT 1 );[EXEC]"
                 "CREATE UNIQUE INDEX IX_UN_KEY_KUERZEL_QUALIFYID ON api_qualify (APIKEY, GRUPPENKUERZEL, "
                 "QUALIFYID);[EXEC]"));
    // Step 2 has no statements, so it only sets VERSION=2.
    later_step(set, "api_qualify", QString());

    // iow reaches step 3, and its unique key is (SERIALNUMBER, PORT).
    first_step(set, "iow",
               s("CREATE TABLE iow ( ID INTEGER CONSTRAINT PK_iow PRIMARY KEY AUTOINCREMENT, "
                 "BEZEICHNUNG VARCHAR(255) COLLATE NOCASE, SERIALNUMBER VARCHAR(9) COLLATE NOCASE, "
                 "PORT VARCHAR(3) COLLATE NOCASE, TIMEOUT INTEGER DEFAULT 0, "
                 "AKTIV INTEGER NOT NULL DEFAULT 1 );[EXEC]"
                 "CREATE UNIQUE INDEX IX_UN_IOW ON iow (SERIALNUMBER, PORT);[EXEC]"));
    // Step 2: NOT NULL is accepted on ADD COLUMN because of the default 0.
    later_step(set, "iow", s("ALTER TABLE iow ADD COLUMN INVERTIERT INTEGER NOT NULL DEFAULT 0;[EXEC]"));
    // Step 3: existing rows get ONDELAY 0.
    later_step(set, "iow", s("ALTER TABLE iow ADD COLUMN ONDELAY INTEGER DEFAULT 0;[EXEC]"));

    // api_iow_out has no unique index, so only ID distinguishes its rows. It reaches step 2.
    first_step(set, "api_iow_out",
               s("CREATE TABLE api_iow_out ( ID INTEGER CONSTRAINT PK_api_iow_out PRIMARY KEY AUTOINCREMENT, "
                 "ALARMFROM VARCHAR(15) COLLATE NOCASE, ALARMFROMID INTEGER DEFAULT 0, "
                 "SERIALNUMBER VARCHAR(9) COLLATE NOCASE, PORT VARCHAR(3) COLLATE NOCASE, HOLDTIME INTEGER "
                 "DEFAULT 0, "
                 "AKTIV INTEGER NOT NULL DEFAULT 1 );[EXEC]"));
    // Step 2: NOT NULL with default 0, as for iow.
    later_step(set, "api_iow_out",
               s("ALTER TABLE api_iow_out ADD COLUMN INVERTIERT INTEGER NOT NULL DEFAULT 0;[EXEC]"));

    // api_iow_in has no unique index either. It reaches step 2.
    first_step(set, "api_iow_in",
               s("CREATE TABLE api_iow_in ( ID INTEGER CONSTRAINT PK_api_iow_in PRIMARY KEY AUTOINCREMENT, "
                 "APIKEY VARCHAR(100) COLLATE NOCASE, GRUPPENKUERZEL VARCHAR(15) COLLATE NOCASE, "
                 "NACHRICHT VARCHAR(255) COLLATE NOCASE, IOWID INTEGER DEFAULT 0, "
                 "AKTIV INTEGER NOT NULL DEFAULT 1 );[EXEC]"));
    // Step 2: existing rows get DELAY 0.
    later_step(set, "api_iow_in", s("ALTER TABLE api_iow_in ADD COLUMN DELAY INTEGER DEFAULT 0;[EXEC]"));

    // telnet has only step 1, and its unique index allows one row per IDENTIFIER.
    first_step(set, "telnet",
               s("CREATE TABLE telnet ( ID INTEGER CONSTRAINT PK_telnet PRIMARY KEY AUTOINCREMENT, "
                 "BEZEICHNUNG VARCHAR(255) COLLATE NOCASE, IDENTIFIER VARCHAR(15) COLLATE NOCASE, "
                 "REGEX VARCHAR(255) COLLATE NOCASE, AKTIV INTEGER NOT NULL DEFAULT 1, "
                 "CHECKINTERVAL INTEGER DEFAULT 0, CHECKRETRYWAIT INTEGER DEFAULT 0 );[EXEC]"
                 "CREATE UNIQUE INDEX IX_UN_TELNET ON telnet (IDENTIFIER);[EXEC]"));
    // api_telnet reaches step 2, and its unique key is (APIKEY, GRUPPENKUERZEL, TELNETID).
    first_step(set, "api_telnet",
               s("CREATE TABLE api_telnet ( ID INTEGER CONSTRAINT PK_api_telnet PRIMARY KEY AUTOINCREMENT, "
                 "APIKEY VARCHAR(100) COLLATE NOCASE, GRUPPENKUERZEL VARCHAR(15) COLLATE NOCASE, "
                 "TELNETID INTEGER DEFAULT 0, NACHRICHT VARCHAR(255) COLLATE NOCASE, "
                 "AKTIV INTEGER NOT NULL DEFAULT 1 );[EXEC]"
                 "CREATE UNIQUE INDEX IX_UN_KEY_KUERZEL_TELNETID ON api_telnet (APIKEY, GRUPPENKUERZEL, "
                 "TELNETID);[EXEC]"));
    // Step 2: existing rows get DELAY 0.
    later_step(set, "api_telnet", s("ALTER TABLE api_telnet ADD COLUMN DELAY INTEGER DEFAULT 0;[EXEC]"));

    // Keyed by APIKEY itself, like api_keys. It has only step 1.
    first_step(
        set, "api_websocket",
        s("CREATE TABLE api_websocket ( APIKEY VARCHAR(100) COLLATE NOCASE NOT NULL, "
          "KDNR VARCHAR(6) COLLATE NOCASE, CONSTRAINT PK_api_websocket PRIMARY KEY (APIKEY) );[EXEC]"));
    // websocket has only step 1, with one row per IDENTIFIER.
    first_step(set, "websocket",
               s("CREATE TABLE websocket ( ID INTEGER CONSTRAINT PK_websocket PRIMARY KEY AUTOINCREMENT, "
                 "BEZEICHNUNG VARCHAR(255) COLLATE NOCASE, IDENTIFIER VARCHAR(15) COLLATE NOCASE, "
                 "REGEX VARCHAR(255) COLLATE NOCASE, AKTIV INTEGER NOT NULL DEFAULT 1 );[EXEC]"
                 "CREATE UNIQUE INDEX IX_UN_WEBSOCKET ON websocket (IDENTIFIER);[EXEC]"));

    // timer has only step 1, with one row per IDENTIFIER.
    first_step(set, "timer",
               s("CREATE TABLE timer ( ID INTEGER CONSTRAINT PK_timer PRIMARY KEY AUTOINCREMENT, "
                 "BEZEICHNUNG VARCHAR(255) COLLATE NOCASE, IDENTIFIER VARCHAR(15) COLLATE NOCASE, "
                 "REGEX VARCHAR(255) COLLATE NOCASE, AKTIV INTEGER NOT NULL DEFAULT 1, "
                 "TIMERINTERVAL INTEGER DEFAULT 0 );[EXEC]"
                 "CREATE UNIQUE INDEX IX_UN_TIMER ON timer (IDENTIFIER);[EXEC]"));
}

// Four tables, each with only step 1.
void add_action(TScriptSet& set) {
    // The unique index allows one row per IDENTIFIER.
    first_step(set, "actionitem",
               s("CREATE TABLE actionitem ( ID INTEGER CONSTRAINT PK_actionitem PRIMARY KEY AUTOINCREMENT, "
                 "BEZEICHNUNG VARCHAR(255) COLLATE NOCASE, IDENTIFIER VARCHAR(15) COLLATE NOCASE, "
                 "REGEX VARCHAR(255) COLLATE NOCASE, TYP INTEGER DEFAULT 0, PARAMETER TEXT COLLATE NOCASE "
                 "DEFAULT '', "
                 "AKTIV INTEGER NOT NULL DEFAULT 1 );[EXEC]"
                 "CREATE UNIQUE INDEX IX_UN_ACTIONITEM ON actionitem (IDENTIFIER);[EXEC]"));
    // actionlist has no unique index beyond ID.
    first_step(set, "actionlist",
               s("CREATE TABLE actionlist ( ID INTEGER CONSTRAINT PK_actionlist PRIMARY KEY AUTOINCREMENT, "
                 "BEZEICHNUNG VARCHAR(255) COLLATE NOCASE, AKTIV INTEGER NOT NULL DEFAULT 1 );[EXEC]"));
    // The key includes REIHENFOLGE, so one ACTIONITEMID may appear in the same list several times
    // at different positions.
    first_step(
        set, "actionlist2item",
        s("CREATE TABLE actionlist2item ( ACTIONLISTID INTEGER NOT NULL, ACTIONITEMID INTEGER NOT NULL, "
          "REIHENFOLGE INTEGER NOT NULL, "
          "CONSTRAINT PK_actionlist2item PRIMARY KEY (ACTIONLISTID, ACTIONITEMID, REIHENFOLGE) );[EXEC]"));
    // api_actionlist has no unique index, so rows are told apart only by ID.
    first_step(
        set, "api_actionlist",
        s("CREATE TABLE api_actionlist ( ID INTEGER CONSTRAINT PK_api_actionlist PRIMARY KEY AUTOINCREMENT, "
          "ALARMFROM VARCHAR(15) COLLATE NOCASE, ALARMFROMID INTEGER DEFAULT 0, "
          "ACTIONLISTID INTEGER DEFAULT 0, AKTIV INTEGER NOT NULL DEFAULT 1 );[EXEC]"));
}

// Called from add_service_scripts, so these four tables are part of the service set as well as the
// administration set.
void add_admin_only_tables(TScriptSet& set) {
    // The unique key is (TYP, PORT, KENNUNG).
    first_step(set, "melder",
               s("CREATE TABLE melder ( ID INTEGER CONSTRAINT PK_melder PRIMARY KEY AUTOINCREMENT, "
                 "BEZEICHNUNG VARCHAR(255) COLLATE NOCASE, TYP INTEGER DEFAULT 0, PORT INTEGER DEFAULT 0, "
                 "DELIMITER VARCHAR(10) COLLATE NOCASE, KENNUNG VARCHAR(255) COLLATE NOCASE, "
                 "REGEX VARCHAR(255) COLLATE NOCASE, CHECKINTERVAL INTEGER DEFAULT 0, CHECKRETRYWAIT INTEGER "
                 "DEFAULT 0, "
                 "AKTIV INTEGER NOT NULL DEFAULT 1 );[EXEC]"
                 "CREATE UNIQUE INDEX IX_UN_TYP_PORT_KENNUNG ON melder (TYP, PORT, KENNUNG);[EXEC]"));
    // The unique key is (APIKEY, GRUPPENKUERZEL, MELDERID).
    first_step(
        set, "api_melder",
        s("CREATE TABLE api_melder ( ID INTEGER CONSTRAINT PK_api_melder PRIMARY KEY AUTOINCREMENT, "
          "APIKEY VARCHAR(100) COLLATE NOCASE, GRUPPENKUERZEL VARCHAR(20) COLLATE NOCASE, "
          "MELDERID INTEGER DEFAULT 0, NACHRICHT VARCHAR(255) COLLATE NOCASE, DELAY INTEGER DEFAULT 0, "
          "FILTER TEXT COLLATE NOCASE, AKTIV INTEGER NOT NULL DEFAULT 1 );[EXEC]"
          "CREATE UNIQUE INDEX IX_UN_KEY_KUERZEL_MELDERID ON api_melder (APIKEY, GRUPPENKUERZEL, "
          "MELDERID);[EXEC]"));
    // The unique index IX_UN_TYP_ allows one row per TYP value.
    first_step(
        set, "battery",
        s("CREATE TABLE battery ( ID INTEGER CONSTRAINT PK_battery PRIMARY KEY AUTOINCREMENT, "
          "BEZEICHNUNG VARCHAR(255) COLLATE NOCASE, TYP INTEGER DEFAULT 0, CHECKINTERVAL INTEGER DEFAULT 0, "
          "CHECKRETRYWAIT INTEGER DEFAULT 0, AKTIV INTEGER NOT NULL DEFAULT 1 );[EXEC]"
          "CREATE UNIQUE INDEX IX_UN_TYP_ ON battery (TYP);[EXEC]"));
    // The unique key is (APIKEY, GRUPPENKUERZEL, BATTERYID). This table has only step 1, like the
    // other three here.
    first_step(
        set, "api_battery",
        s("CREATE TABLE api_battery ( ID INTEGER CONSTRAINT PK_api_battery PRIMARY KEY AUTOINCREMENT, "
          "APIKEY VARCHAR(100) COLLATE NOCASE, GRUPPENKUERZEL VARCHAR(20) COLLATE NOCASE, "
          "BATTERYID INTEGER DEFAULT 0, NACHRICHT VARCHAR(255) COLLATE NOCASE, DELAY INTEGER DEFAULT 0, "
          "FILTER TEXT COLLATE NOCASE, AKTIV INTEGER NOT NULL DEFAULT 1 );[EXEC]"
          "CREATE UNIQUE INDEX IX_UN_KEY_KUERZEL_BATTERID ON api_battery (APIKEY, GRUPPENKUERZEL, "
          "BATTERYID);[EXEC]"));
}

// The steps that only the administration program runs: later steps of two service tables and the
// search-and-replace catalogue.
void add_admin_steps(TScriptSet& set) {
    // later_step numbers by the current count, so these calls must follow the base. sds then has 4
    // steps, making this step 5, and textverarbeitung_zeile has 1, making its step 2. Run before
    // the base, they would become step 1 of tables that have no CREATE.
    later_step(set, "sds",
               s("ALTER TABLE sds ADD COLUMN SE_ID_REJECT INTEGER DEFAULT 0;[EXEC]"
                 "ALTER TABLE sds ADD COLUMN SE_ID_REQUIRE INTEGER DEFAULT 0;[EXEC]"
                 "ALTER TABLE sds ADD COLUMN SE_ID_REPLACE INTEGER DEFAULT 0;[EXEC]"
                 "ALTER TABLE sds ADD COLUMN PARAMETER TEXT COLLATE NOCASE DEFAULT '';[EXEC]"));
    // Existing rows get SUCHEN_ERSETZEN_ID 0.
    later_step(
        set, "textverarbeitung_zeile",
        s("ALTER TABLE textverarbeitung_zeile ADD COLUMN SUCHEN_ERSETZEN_ID INTEGER DEFAULT 0;[EXEC]"));

    // This table and the next exist only in the administration set, and they are appended after
    // all base tables in tables().
    first_step(set, "suchen_ersetzen",
               s("CREATE TABLE suchen_ersetzen ( ID INTEGER CONSTRAINT PK_suchen_ersetzen PRIMARY KEY "
                 "AUTOINCREMENT, BEZEICHNUNG VARCHAR(255) COLLATE NOCASE, "
                 "AKTIV INTEGER NOT NULL DEFAULT 1 );[EXEC]"));
    // suchen_ersetzen_detail reaches step 2.
    first_step(
        set, "suchen_ersetzen_detail",
        s("CREATE TABLE suchen_ersetzen_detail ( ID INTEGER CONSTRAINT PK_suchen_ersetzen_detail "
          "PRIMARY KEY AUTOINCREMENT, BEZEICHNUNG VARCHAR(255) COLLATE NOCASE, TYPID INTEGER DEFAULT 0, "
          "SEARCHTEXT VARCHAR(255) COLLATE NOCASE, REGEX VARCHAR(255) COLLATE NOCASE, "
          "AKTIV INTEGER NOT NULL DEFAULT 1 );[EXEC]"));
    // NOT NULL with default 0 on ADD COLUMN, as in texterkennung.
    later_step(set, "suchen_ersetzen_detail",
               s("ALTER TABLE suchen_ersetzen_detail ADD COLUMN ERSETZEN INTEGER NOT NULL DEFAULT 0;[EXEC]"));
}

} // namespace

// For ("fms", 5) this gives UPDATE tabellenversion SET VERSION=5 WHERE TABLENAME='fms'; followed
// by the marker. The first arg fills %1 and the second fills %2. The UPDATE changes no row when
// tabellenversion has none for the table.
QString version_update_statement(const QString& table, int step) {
    return QStringLiteral("UPDATE tabellenversion SET VERSION=%1 WHERE TABLENAME='%2';")
               .arg(step)
               .arg(table) +
           QLatin1String(kExec);
}

// The call order fixes both the order of tables() and, within a table, the step numbers.
// tabellenversion comes first through add_core.
void add_service_scripts(TScriptSet& set) {
    add_core(set);
    add_sds(set);
    add_optional_groups(set);
    add_action(set);
    add_admin_only_tables(set);
}

// The lambda runs once, on the first call, and the language guarantees a single initialisation
// even when first calls overlap. Every caller gets a reference to the same object.
const TScriptSet& service_script_set() {
    static const TScriptSet set = [] {
        TScriptSet built;
        add_service_scripts(built);
        return built;
    }();
    return set;
}

// A separate object built from scratch, so the admin steps never land in the service set. Its base
// matches the service set step for step because the same helper runs first.
const TScriptSet& admin_script_set() {
    static const TScriptSet set = [] {
        TScriptSet built;
        add_service_scripts(built);
        add_admin_steps(built);
        return built;
    }();
    return set;
}
