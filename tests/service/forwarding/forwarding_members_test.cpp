// The forwarding steps of every source but POCSAG, each against a real configuration database:
// link rows, placeholders, status-page lines, log lines, request fields, the delay rule, the ZVEI
// link filter and recording, the SDS text processing and coordinates.
#include "common/alarmapi/bvhttp_queue_object.h"
#include "common/schema/service_migration.h"
#include "service/core/alarms/audio_file_list.h"
#include "service/core/weblog/weblog.h"
#include "service/forwarding/api_forwarding.h"
#include "tests/support/fake_pipeline_context.h"
#include "tests/support/qt_print.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// The key is stored with blanks around it and sent as stored; only its customer number (the
// characters 5 to 10 of the trimmed key) may show in the log and on the status page.
const QString kKey = QStringLiteral(" ABCD123456-secret-part ");
// The customer number the expected lines are built from: the trimmed key "ABCD123456-secret-part"
// read from its fifth character for six characters gives 123456.
const QString kKdnr = QStringLiteral("123456");

// Each test gets its own fixture, so the database, log, status page, queue, audio-file list and
// recordings start empty; the station name comes from the configuration text given to ctx.
class Members : public ::testing::Test {
protected:
    // The migration must run first, because it creates the database the two extra link tables are
    // then added to.
    void SetUp() override {
        // Every optional table group, as a station that uses them has it.
        run_service_migration(ctx.settings()->db_file(), {true, true, true, true, true}, {});
        // The pager and power-supply tables belong to the administration program's groups.
        for (const char* table : {"api_melder", "api_battery"})
            ctx.sql(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                   "APIKEY TEXT, GRUPPENKUERZEL TEXT, %2 INTEGER, NACHRICHT TEXT, "
                                   "DELAY INTEGER DEFAULT 0, FILTER TEXT, AKTIV INTEGER NOT NULL DEFAULT 1)")
                        .arg(QLatin1String(table),
                             QLatin1String(table == QLatin1String("api_melder") ? "MELDERID" : "BATTERYID")));
        // Level 1 makes steps such as the telnet step write their entry line, which
        // GroupAlarmStepsTable counts once; at level 0 that line is absent, as
        // EntryLinesFollowTheLevel shows.
        ctx.set_debug_level(1);
    }

    // Inserts one link row with named parameters. Each key of more becomes both a column name and
    // a placeholder name, so {{"DELAY", 5}} turns the column list into "APIKEY, GRUPPENKUERZEL,
    // TELNETID, NACHRICHT, AKTIV, DELAY" and the values into ":K, :G, :I, :N, :A, :DELAY".
    void link(const QString& table, const QString& idcol, int id, const QString& nachricht, int aktiv = 1,
              const QString& group = QStringLiteral("GRP"), const QVariantMap& more = {}) {
        QString columns = QStringLiteral("APIKEY, GRUPPENKUERZEL, %1, NACHRICHT, AKTIV").arg(idcol);
        QString values = QStringLiteral(":K, :G, :I, :N, :A");
        QVariantMap params{{"K", kKey}, {"G", group}, {"I", id}, {"N", nachricht}, {"A", aktiv}};
        for (auto it = more.begin(); it != more.end(); ++it) {
            columns += QStringLiteral(", ") + it.key();
            values += QStringLiteral(", :") + it.key();
            params.insert(it.key(), it.value());
        }
        // The table and column names are put into the SQL text, so they must be valid identifiers;
        // only the values go through binding.
        ctx.sql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns, values), params);
    }

    // The tests call this once per step and check the count each time, so it must return only the
    // requests queued since the previous call.
    std::vector<std::unique_ptr<TBVHTTP_QueueObject>> requests() {
        return take_all(ctx.queues().BVHTTP_Queue);
    }
    // A copy of the status-page entries, taken so the list can be cleared or grow without changing
    // what a test already holds.
    QList<TWebLogData> page() { return ctx.web_log().WebLogList().snapshot(); }

    // Passes when neither the log nor the status page shows the key past its customer number:
    // "ABCD123456-secret" would appear if the key were written whole, while "123456" alone may
    // appear.
    void expect_no_whole_key() {
        for (const QString& line : ctx.log())
            EXPECT_FALSE(line.contains(QStringLiteral("ABCD123456-secret"))) << line.toStdString();
        for (const TWebLogData& entry : page())
            EXPECT_FALSE(entry.Text.contains(QStringLiteral("ABCD123456-secret")))
                << entry.Text.toStdString();
    }

    // The [traffic] sendername value is what every group-alarm and report request carries as
    // Fsendername.
    FakePipelineContext ctx{QStringLiteral("[traffic]\nsendername=Wache Nord\n")};
    TAudioFileList audio_files;
    std::vector<std::pair<QString, int>> recordings;
    // Only the on-demand recording hook is set; each call is kept as a name and device pair, so
    // the ZVEI tests can count recordings.
    TForwardingHooks hooks{
        .start_recording_ondemand = [this](const QString& name,
                                           int device) { recordings.emplace_back(name, device); },
    };
    // Declared after ctx, audio_files and hooks, so those members are already constructed when the
    // forwarding object receives them.
    TApiForwarding fwd{ctx, audio_files, hooks};
};

// The group-alarm steps: every active link gives one request with the standard fields; the
// status page and the send line show what each source shows.
TEST_F(Members, GroupAlarmStepsTable) {
    // One row per source: the table and id column its links live in, the call under test and the
    // texts expected for the first of the two requests.
    struct Case {
        const char* name;
        const char* table;
        const char* idcol;
        std::function<bool(TApiForwarding&, int)> call;
        const char* entry; // with id 7; at level 1
        const char* message;
        const char* shown; // on the status page
        const char* sent;  // in the send line
        TDataSource ds;
        TRequestApp app;
    };
    // Both spellings of the placeholder are in the stored message. Steps that fill it with the
    // received text give "Meldung Feuer Feuer"; the HTTP-trigger and IOW steps get no text and
    // leave it as stored.
    const QString nachricht = QStringLiteral("Meldung [text] [Text]");
    // The sources differ in where the filled text shows: telnet and battery show it on the status
    // page, the pager steps and MQTT only in the send line, FMS in both. MQTT shows topic and
    // value, the HTTP trigger its port.
    const Case cases[] = {
        {"telnet", "api_telnet", "TELNETID",
         [](TApiForwarding& f, int id) { return f.alarm_telnet_to_api(id, "Feuer"); },
         "alarm_telnet_to_api:[7][Feuer]", "Meldung Feuer Feuer",
         "Alarm -> [123456] [GRP] [Meldung Feuer Feuer]", "Alarm senden:123456|GRP|Meldung [text] [Text]",
         dsTELNET, asUnknown},
        {"pager ip", "api_melder", "MELDERID",
         [](TApiForwarding& f, int id) { return f.alarm_melder_to_api(id, "Feuer", true); },
         "alarm_melder_to_api:[7]", "Meldung Feuer Feuer", "Alarm -> [123456] [GRP] [Meldung [text] [Text]]",
         "Alarm senden:123456|GRP|Meldung Feuer Feuer", dsMELDERIP, asMELDERIP},
        {"pager serial", "api_melder", "MELDERID",
         [](TApiForwarding& f, int id) { return f.alarm_melder_to_api(id, "Feuer", false); },
         "alarm_melder_to_api:[7]", "Meldung Feuer Feuer", "Alarm -> [123456] [GRP] [Meldung [text] [Text]]",
         "Alarm senden:123456|GRP|Meldung Feuer Feuer", dsMELDER, asMELDER},
        {"mqtt", "api_mqtt", "MQTTID",
         [](TApiForwarding& f, int id) {
             return f.alarm_mqtt_to_api({.Fmqttid = id, .Ftopic = "a/b", .Ftext = "Feuer"});
         },
         "alarm_mqtt_to_api:[7]", "Meldung Feuer Feuer",
         "Topic:a/b Wert:Feuer [123456] [GRP] [Meldung [text] [Text]]",
         "Alarm senden:123456|GRP|Meldung Feuer Feuer", dsMQTT, asUnknown},
        {"http trigger", "api_httptrigger", "HTTPTRIGGERID",
         [](TApiForwarding& f, int id) { return f.alarm_httptrigger_to_api(id, "83"); },
         "alarm_httptrigger_to_api:[7]", "Meldung [text] [Text]",
         "Port:83 [123456] [GRP] [Meldung [text] [Text]]", "Alarm senden:123456|GRP|Meldung [text] [Text]",
         dsHTTPTRIGGER, asUnknown},
        {"iow input", "api_iow_in", "IOWID",
         [](TApiForwarding& f, int id) { return f.alarm_iow_in_to_api(id, nullptr); },
         "alarm_iow_in_to_api:[7]", "Meldung [text] [Text]",
         "Alarm -> [123456] [GRP] [Meldung [text] [Text]]", "Alarm senden:123456|GRP|Meldung [text] [Text]",
         dsIOW, asUnknown},
        {"battery", "api_battery", "BATTERYID",
         [](TApiForwarding& f, int id) { return f.alarm_battery_to_api(id, "Feuer"); },
         "alarm_battery_to_api:[7][Feuer]", "Meldung Feuer Feuer",
         "Alarm -> [123456] [GRP] [Meldung Feuer Feuer]", "Alarm senden:123456|GRP|Meldung Feuer Feuer",
         dsBATTERY, asUnknown},
        {"fms", "api_fms", "FMSID",
         [](TApiForwarding& f, int id) { return f.alarm_fms_to_api(id, "12345678", "Feuer", nullptr); },
         "alarm_fms_to_api:[7][Feuer]", "Meldung Feuer Feuer",
         "Alarm -> [123456] [GRP] [Meldung Feuer Feuer]", "Alarm senden:123456|GRP|Meldung Feuer Feuer",
         dsFMS, asUnknown},
    };
    // Table, log and status page are reset per case, so each count below belongs to one source
    // only.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctx.sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(c.table)));
        ctx.clear_log();
        ctx.web_log().WebLogList().clear();
        // Four rows: two active rows for id 7, one inactive row for id 7 and one for id 8. Only
        // the first two may give requests, in the order they were inserted.
        link(c.table, c.idcol, 7, nachricht);
        link(c.table, c.idcol, 7, QStringLiteral("zweite"), 1, QStringLiteral("GRP2"));
        link(c.table, c.idcol, 7, QStringLiteral("inaktiv"), 0, QStringLiteral("GRP3"));
        link(c.table, c.idcol, 8, QStringLiteral("andere Quelle"), 1, QStringLiteral("GRP4"));

        // The step reports success because it queued at least one request.
        EXPECT_TRUE(c.call(fwd, 7));
        EXPECT_EQ(ctx.lines_equal(QString::fromUtf8(c.entry)), 1) << ctx.log().join('\n').toStdString();
        EXPECT_EQ(ctx.lines_equal(QString::fromUtf8(c.sent)), 1) << ctx.log().join('\n').toStdString();
        const auto items = requests();
        // Two requests: the inactive row and the row of the other source id give none.
        ASSERT_EQ(items.size(), 2u);
        const TBVHTTP_QueueObject& r = *items[0];
        // The fields checked below are those of the first request, from the "GRP" row.
        EXPECT_EQ(r.Faction, apiTriggerGroupAlarm);
        EXPECT_EQ(r.Fapi_key, kKey); // sent as stored
        EXPECT_EQ(r.Fgruppenkuerzel, "GRP");
        EXPECT_EQ(r.Fnachricht, QString::fromUtf8(c.message));
        EXPECT_EQ(r.Fversion, "1.0.0.1");
        EXPECT_EQ(r.Fsendername, "Wache Nord");
        EXPECT_EQ(r.Fdelay, 0);
        EXPECT_EQ(r.Fapplication, appBVWINS);
        // A group alarm from these sources carries no recording name, coordinates, raw telegram or
        // FMS identifier.
        EXPECT_TRUE(r.Finternal_ident.isEmpty() && r.Flat.isEmpty() && r.Fraw.isEmpty() &&
                    r.Ffms_kennung.isEmpty());
        EXPECT_EQ(items[1]->Fgruppenkuerzel, "GRP2");
        const auto entries = page();
        // One status-page entry per request, none for the rows that were skipped.
        ASSERT_EQ(entries.size(), 2);
        EXPECT_EQ(entries[0].Text, QString::fromUtf8(c.shown));
        EXPECT_EQ(entries[0].DataSource, c.ds);
        EXPECT_EQ(entries[0].ApplicationSource, c.app);
        EXPECT_FALSE(entries[0].Error);
        expect_no_whole_key();
    }
}

// Every request a forwarding step queues for a telegram names that telegram's journal row, taken
// from the item or the ticket the step got (the spool notes the row as one whose requests exist);
// a step called for no telegram names none.
TEST_F(Members, RequestsNameTheJournalRowOfTheTelegramTheyAreFor) {
    // A journal ticket for row 42; each request should carry that id, or 0 when the step gets no
    // ticket.
    const TJournalRef ticket = std::make_shared<const TJournalTicket>(42, nullptr);
    // The SDS item is built once; its case copies it and swaps in the ticket under test, so both
    // calls start from the same item.
    TSDS_API_QueueObject sds{{.Fservice = "12", .Fcalling_identity = "1001", .Ftext = "Brand"}};
    sds.Fsdsid = 7;
    sds.Fjournal = ticket;
    struct Case {
        const char* name;
        const char* table;
        const char* idcol;
        std::function<bool(TApiForwarding&, const TJournalRef&)> call;
    };
    // The ZVEI, MQTT and SDS steps take the ticket inside their queue item, the others as an
    // argument; text recognition receives key and group directly, so it needs no link table.
    const Case cases[] = {
        {"zvei", "api_zvei", "ZVEIID",
         [](TApiForwarding& f, const TJournalRef& t) {
             return f.alarm_zvei_to_api({.Fzveiid = 7, .Fjournal = t});
         }},
        {"mqtt", "api_mqtt", "MQTTID",
         [](TApiForwarding& f, const TJournalRef& t) {
             return f.alarm_mqtt_to_api({.Fmqttid = 7, .Ftopic = "a/b", .Ftext = "x", .Fjournal = t});
         }},
        {"iow input", "api_iow_in", "IOWID",
         [](TApiForwarding& f, const TJournalRef& t) { return f.alarm_iow_in_to_api(7, t); }},
        {"fms", "api_fms", "FMSID",
         [](TApiForwarding& f, const TJournalRef& t) { return f.alarm_fms_to_api(7, "12345678", "x", t); }},
        {"fms status", "api_fms", "FMSID",
         [](TApiForwarding& f, const TJournalRef& t) {
             return f.alarm_fms_status_to_api(7, "12345678", "3", "0", t);
         }},
        {"sds", "api_sds", "SDSID",
         [&sds](TApiForwarding& f, const TJournalRef& t) {
             TSDS_API_QueueObject item = sds;
             item.Fjournal = t;
             return f.alarm_sds_to_api(item);
         }},
        {"sds status", "api_sds", "SDSID",
         [](TApiForwarding& f, const TJournalRef& t) {
             return f.alarm_sds_status_to_api(7, "3", "0", asTETRA, t);
         }},
        {"text recognition", nullptr, nullptr,
         [](TApiForwarding& f, const TJournalRef& t) {
             return f.alarm_texterkennung_to_api(kKey, "GRP", "Brand", 0, "Brand", t);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each source's table is reset and given exactly one active row for id 7, so every call
        // below queues exactly one request.
        if (c.table) {
            ctx.sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(c.table)));
            link(c.table, c.idcol, 7, QStringLiteral("Meldung"));
        }
        // Each source is called twice, with the ticket and with an empty reference, and must give
        // 42 and then 0.
        for (const TJournalRef& t : {ticket, TJournalRef()}) {
            EXPECT_TRUE(c.call(fwd, t));
            const auto items = requests();
            ASSERT_EQ(items.size(), 1u);
            EXPECT_EQ(items[0]->journal_id, t ? 42 : 0);
        }
    }
}

// No link rows exist for id 1 here, yet the steps still write their entry lines, so only the level
// decides which of them appear.
TEST_F(Members, EntryLinesFollowTheLevel) {
    // At level 0 the pager and ZVEI steps write their entry lines while the telnet and report
    // steps do not; the report step's line shows at level 3.
    ctx.set_debug_level(0);
    fwd.alarm_telnet_to_api(1, "x");
    fwd.alarm_melder_to_api(1, "x", false);
    fwd.alarm_zvei_to_api({.Fzveiid = 1, .Frequestapp = asUnknown});
    fwd.qualify_to_api(1);
    EXPECT_EQ(ctx.log(), (QStringList{"alarm_melder_to_api:[1]", "alarm_zvei_to_api:[1]"}));
    ctx.clear_log();
    ctx.set_debug_level(3);
    fwd.qualify_to_api(1);
    EXPECT_EQ(ctx.log(), QStringList{"qualify_to_api:[1]"});
}

// The station delay is 10. A row delay below it but above 0 gives 0 with the "ignoriere" line, a
// row delay of 10 or more is kept with the "Verzögerung" line, and 0 gives 0 with no line.
TEST_F(Members, DelayRuleWhereTheStepsHaveIt) {
    ctx.set_konfig(QStringLiteral("[traffic]\ndelay=10\n"));
    struct Case {
        int delay;
        int expected;
        const char* line; // nullptr: no delay line
    };
    const Case cases[] = {
        {5, 0, "ignoriere, da Standardverzögerung größer als Vorgabe:10"},
        {10, 10, "Alarm Verzögerung:10"},
        {30, 30, "Alarm Verzögerung:30"},
        {0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        // All three tables are emptied per case, so each of them holds exactly one row for id 1.
        for (const char* table : {"api_telnet", "api_sds", "api_fms"})
            ctx.sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        ctx.clear_log();
        link("api_telnet", "TELNETID", 1, "t", 1, "GRP", {{"DELAY", c.delay}});
        link("api_sds", "SDSID", 1, "s", 1, "GRP",
             {{"DELAY", c.delay}, {"KENNUNG", "12345678"}, {"OPTA", "HLF"}});
        link("api_fms", "FMSID", 1, "f", 1, "GRP",
             {{"DELAY", c.delay}, {"KENNUNG", "12345678"}, {"OPTA", "HLF"}});
        fwd.alarm_telnet_to_api(1, "x");
        fwd.alarm_sds_status_to_api(1, "3", "0", asTETRA, nullptr);
        fwd.alarm_fms_status_to_api(1, "12345678", "3", "0", nullptr);
        const auto items = requests();
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[0]->Fdelay, c.expected);
        EXPECT_EQ(items[1]->Fdelay, c.expected); // the SDS vehicle status honours DELAY
        EXPECT_EQ(items[2]->Fdelay, 0);          // the FMS vehicle status ignores it
        // Two lines, one each from the telnet step and the SDS status step; the FMS status step
        // writes none.
        const int lines = c.line ? ctx.lines_equal(QString::fromUtf8(c.line)) : 0;
        EXPECT_EQ(lines, c.line ? 2 : 0);
        // Counts every line that contains either message, so the FMS status step may not write
        // either of them.
        EXPECT_EQ(ctx.lines_with(QStringLiteral("erzögerung")), c.line ? 2 : 0);
    }
}

TEST_F(Members, VehicleStatusRequests) {
    // The FMS status request takes the identifier, OPTA and ISSI from the link row, not from the
    // identifier argument, which the step only logs.
    link("api_fms", "FMSID", 2, "", 1, "GRP",
         {{"KENNUNG", "40001111"}, {"OPTA", "HLF 1"}, {"ISSI", "1234567"}});
    // The identifier argument is only logged, as the entry-line check below shows.
    EXPECT_TRUE(fwd.alarm_fms_status_to_api(2, "ignoriert", "3", "0", nullptr));
    auto items = requests();
    ASSERT_EQ(items.size(), 1u);
    const TBVHTTP_QueueObject& f = *items[0];
    EXPECT_EQ(f.Faction, apiFMS);
    EXPECT_EQ(f.Fapi_key, kKey);
    EXPECT_EQ(f.Ffms_kennung, "40001111");
    EXPECT_EQ(f.Ffms_opta, "HLF 1");
    EXPECT_EQ(f.Ffms_issi, "1234567");
    EXPECT_EQ(f.Ffms_status, "3");
    EXPECT_EQ(f.Ffms_richtung, "0");
    EXPECT_EQ(f.Fversion, "1.0.0.1");
    // A status request has no group, message or station name, unlike a group alarm.
    EXPECT_TRUE(f.Fgruppenkuerzel.isEmpty() && f.Fnachricht.isEmpty() && f.Fsendername.isEmpty());
    EXPECT_EQ(ctx.lines_equal("alarm_fms_status_to_api:[2][ignoriert][3]"), 1);
    // The FMS send line ends with the status; the SDS send line below also has the direction.
    EXPECT_EQ(ctx.lines_equal("Status senden: 123456|40001111|HLF 1|3"), 1);

    // The SDS status: three status-page texts; the empty OPTA wins over the eight zeros.
    struct Case {
        const char* kennung;
        const char* opta;
        const char* text;
    };
    // The identifier "00000000" is dropped from the status-page text only while OPTA is not blank;
    // a blank OPTA, even one made of spaces, is dropped. With both blank the zeros are shown.
    const Case cases[] = {
        {"40001111", "HLF 1", "Status -> [123456] [40001111] [HLF 1] [5]"},
        {"00000000", "HLF 1", "Status -> [123456] [HLF 1] [5]"},
        {"40001111", "  ", "Status -> [123456] [40001111] [5]"},
        {"00000000", "", "Status -> [123456] [00000000] [5]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ctx.sql("DELETE FROM api_sds");
        ctx.web_log().WebLogList().clear();
        ctx.clear_log();
        link("api_sds", "SDSID", 3, "", 1, "GRP",
             {{"KENNUNG", c.kennung}, {"OPTA", c.opta}, {"ISSI", "7654321"}});
        // The request still carries the identifier and OPTA as stored, including the two spaces,
        // but no ISSI.
        EXPECT_TRUE(fwd.alarm_sds_status_to_api(3, "5", "0", asCULT, nullptr));
        items = requests();
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0]->Faction, apiFMS);
        EXPECT_EQ(items[0]->Ffms_kennung, QString::fromUtf8(c.kennung));
        EXPECT_EQ(items[0]->Ffms_opta, QString::fromUtf8(c.opta));
        EXPECT_EQ(items[0]->Ffms_status, "5");
        EXPECT_EQ(items[0]->Ffms_richtung, "0");
        EXPECT_TRUE(items[0]->Ffms_issi.isEmpty() && items[0]->Fgruppenkuerzel.isEmpty() &&
                    items[0]->Fsendername.isEmpty());
        const auto entries = page();
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries[0].Text, QString::fromUtf8(c.text));
        EXPECT_EQ(entries[0].DataSource, dsSDS);
        EXPECT_EQ(entries[0].ApplicationSource, asCULT);
        EXPECT_EQ(ctx.lines_equal("alarm_sds_status_to_api:[3]"), 1);
        EXPECT_EQ(ctx.lines_equal(QStringLiteral("Status senden: 123456|%1|%2|5|0").arg(c.kennung, c.opta)),
                  1);
    }
    expect_no_whole_key();
}

// A second forwarding object with its own hooks supplies the OS version and update count; the
// fixture's fwd has neither hook.
TEST_F(Members, OperatingReport) {
    TForwardingHooks report_hooks;
    report_hooks.osversion = [] { return QStringLiteral("Debian 12"); };
    report_hooks.required_updates = [] { return 4; };
    TApiForwarding report(ctx, audio_files, report_hooks);
    // The row's message must not reach the request: a report carries no message or group and
    // writes nothing to the status page.
    link("api_qualify", "QUALIFYID", 1, "nicht gesendet");
    EXPECT_TRUE(report.qualify_to_api(1));
    const auto items = requests();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->Faction, apiQualify);
    EXPECT_EQ(items[0]->Fapi_key, kKey);
    EXPECT_EQ(items[0]->Fosversion, "Debian 12");
    EXPECT_EQ(items[0]->Frequired_updates, 4);
    EXPECT_EQ(items[0]->Fsendername, "Wache Nord");
    EXPECT_EQ(items[0]->Fapplication, appBVWINS);
    EXPECT_TRUE(items[0]->Fnachricht.isEmpty() && items[0]->Fgruppenkuerzel.isEmpty());
    EXPECT_TRUE(page().isEmpty());
}

// A failing step logs its own line and reports failure only when it had queued nothing.
TEST_F(Members, FailureLines) {
    // With the tables gone each step's query fails, so it queues nothing and reports failure.
    ctx.sql("DROP TABLE api_telnet");
    ctx.sql("DROP TABLE api_sds");
    ctx.sql("DROP TABLE api_mqtt");
    EXPECT_FALSE(fwd.alarm_telnet_to_api(1, "x"));
    EXPECT_FALSE(fwd.alarm_sds_status_to_api(1, "x", "0", asUnknown, nullptr));
    EXPECT_FALSE(fwd.alarm_mqtt_to_api({.Fmqttid = 1, .Ftopic = "t", .Ftext = "x"}));
    EXPECT_EQ(ctx.lines_with("!!! alarm_telnet_to_api no such table"), 1)
        << ctx.log().join('\n').toStdString();
    EXPECT_EQ(ctx.lines_with("!!! alarm_sds_status_to_api no such table"), 1);
    // The MQTT step puts a "[" in front of the database error text; the other two do not.
    EXPECT_EQ(ctx.lines_with("!!! alarm_mqtt_to_api [no such table"), 1);
}

// ZVEI: the filters, the recording and its notes.
TEST_F(Members, ZveiFiltersAndRecording) {
    // The filters below read this row; its status '2' decides whether a filter finds anything.
    ctx.sql("INSERT INTO fms (KENNUNG, BEZEICHNUNG, CURRENTSTATUS) VALUES ('40001111', 'HLF', '2')");
    struct Case {
        const char* filter;
        bool passes;
        const char* error; // part of the error line, nullptr: none
    };
    // A blank filter counts as none. A reading query passes only if it returns rows. A failing
    // query, a statement that is not a read and more than one statement all block the link, the
    // last three with their own error line.
    const Case cases[] = {
        {"", true, nullptr},
        {"   ", true, nullptr},
        {"SELECT * FROM fms WHERE CURRENTSTATUS='2'", true, nullptr},
        {"SELECT * FROM fms WHERE CURRENTSTATUS='6'", false, nullptr},
        {"SELECT * FROM gibtsnicht", false, "no such table"},
        {"DELETE FROM fms", false, "Filter ist keine lesende Abfrage"},
        {"UPDATE fms SET CURRENTSTATUS='9'", false, "Filter ist keine lesende Abfrage"},
        {"BEGIN", false, "Filter ist keine lesende Abfrage"},
        {"SELECT 1; DELETE FROM fms", false, "Filter mit mehr als einer Anweisung"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        ctx.sql("DELETE FROM api_zvei");
        ctx.clear_log();
        link("api_zvei", "ZVEIID", 4, "ZVEI [TEXT]", 1, "GRP", {{"FILTER", QString::fromUtf8(c.filter)}});
        EXPECT_TRUE(fwd.alarm_zvei_to_api({.Fzveiid = 4, .Frequestapp = asMONITORD}));
        const auto items = requests();
        EXPECT_EQ(items.size(), c.passes ? 1u : 0u);
        for (const auto& item : items)
            EXPECT_EQ(item->Fnachricht, "ZVEI [TEXT]"); // sent as stored
        // Whenever the filter is not blank, the step logs "Filter aktiv" and the unit line, even
        // for filters that are rejected afterwards.
        const bool filtered = !QString::fromUtf8(c.filter).trimmed().isEmpty();
        EXPECT_EQ(ctx.lines_equal("Filter aktiv"), filtered ? 1 : 0);
        EXPECT_EQ(ctx.lines_equal("HLF: [40001111][2]"), filtered ? 1 : 0);
        EXPECT_EQ(ctx.lines_equal("Filter, ohne Ergebnis!"), c.passes ? 0 : 1);
        // Without an expected error no line may contain "alarm_filter_check Fehler" at all.
        const QString error = c.error ? QStringLiteral("!! alarm_filter_check Fehler:[%1").arg(c.error)
                                      : QStringLiteral("alarm_filter_check Fehler");
        EXPECT_EQ(ctx.lines_with(error), c.error ? 1 : 0) << ctx.log().join('\n').toStdString();
    }
    // No filter ever wrote.
    EXPECT_EQ(ctx.database().query("SELECT * FROM fms WHERE CURRENTSTATUS='2'").size(), 1);
    EXPECT_TRUE(recordings.empty()); // [alarm] record is off
    EXPECT_EQ(audio_files.size(), 0);
}

// Recording is switched on and the clock fixed, so the recording name can be predicted exactly.
TEST_F(Members, ZveiRecordingOncePerCallAndNotedPerUnfilteredLink) {
    ctx.set_konfig(QStringLiteral("[alarm]\nrecord=1\n"));
    ctx.set_now(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 89)));
    // Two links without a filter, one whose filter returns a row and one whose filter returns
    // none; three requests result, the last one from the link with the passing filter.
    link("api_zvei", "ZVEIID", 4, "a", 1, "G1");
    link("api_zvei", "ZVEIID", 4, "b", 1, "G2");
    link("api_zvei", "ZVEIID", 4, "c", 1, "G3", {{"FILTER", "SELECT 1"}});
    link("api_zvei", "ZVEIID", 4, "d", 1, "G4", {{"FILTER", "SELECT 1 WHERE 0"}});
    fwd.alarm_zvei_to_api({.Fzveiid = 4, .Frequestapp = asUnknown});
    // The name is "zvei-", the source id 4 and then the fixed time written as digits, from year
    // down to milliseconds.
    const QString name = QStringLiteral("zvei-4-20260304050607089");
    // One recording per call, on device 0, however many links use it.
    ASSERT_EQ(recordings.size(), 1u);
    EXPECT_EQ(recordings[0], std::make_pair(name, 0));
    EXPECT_EQ(ctx.lines_equal(QStringLiteral("Aufzeichung ZVEI:[%1]").arg(name)), 1);
    const auto items = requests();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->Finternal_ident, name);
    EXPECT_EQ(items[1]->Finternal_ident, name);
    EXPECT_TRUE(items[2]->Finternal_ident.isEmpty()); // a filtered link carries no recording
    const auto noted = audio_files.snapshot();
    // One note per unfiltered link, each with the key as stored, the recording name and the fixed
    // time.
    ASSERT_EQ(noted.size(), 2u);
    EXPECT_EQ(noted[0].Fapikey, kKey);
    EXPECT_EQ(noted[0].Faudiofilename, name);
    EXPECT_EQ(noted[0].Fdate, ctx.now());

    // No active link: no recording.
    recordings.clear();
    // Source 5 has no link row, so nothing is recorded and no note is added.
    fwd.alarm_zvei_to_api({.Fzveiid = 5, .Frequestapp = asUnknown});
    EXPECT_TRUE(recordings.empty());
    EXPECT_EQ(audio_files.size(), 2);
}

} // namespace
