// The pager and LARDIS intake against a real SQLite file: the matching of pager texts over table
// `melder` (made by its administration scripts), the alarm records and forwarding calls, and the
// LARDIS lines to SDS telegrams with the settings of each call.
#include "common/schema/sql_data.h"
#include "service/core/alarms/alarm_list.h"
#include "service/core/weblog/weblog.h"
#include "service/intake/fms/tetra_status.h"
#include "service/intake/lardis/lardis_intake.h"
#include "service/intake/melder/melder_intake.h"
#include "tests/support/fake_pipeline_context.h"
#include "tests/support/qt_print.h"
#include "tests/support/stub_forwarding.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Records the pager group alarms; a row ID in `failing` throws.
struct MelderForwarding : StubForwarding {
    MelderForwarding() : StubForwarding(true) {}
    QStringList calls;
    QList<int> failing;
    // Records each call as "row|text|ip or serial", the form the cases compare against; a failing
    // row throws before it is recorded, so it leaves no entry in calls.
    bool alarm_melder_to_api(int melderid, const QString& alarmtext, bool ipmelder) override {
        if (failing.contains(melderid))
            throw std::runtime_error("link rows unreadable");
        calls << QStringLiteral("%1|%2|%3").arg(melderid).arg(alarmtext).arg(ipmelder ? "ip" : "serial");
        return true;
    }
};

// Runs step 1 of the service scripts for both tables, split at each "[EXEC]" marker, with blank
// pieces skipped so that each statement runs on its own.
void create_melder_tables(FakePipelineContext& ctx) {
    for (const char* table : {"melder", "api_melder"})
        for (const QString& statement : service_script_set().step(table, 1).script.split("[EXEC]"))
            if (!statement.trimmed().isEmpty())
                ctx.sql(statement);
}

class MelderSearch : public ::testing::Test {
protected:
    // A fixed clock lets the alarm records' AlarmZeit be compared with ctx.now().
    MelderSearch() { ctx.set_now(QDateTime(QDate(2026, 12, 12), QTime(8, 0))); }
    // TYP takes the row ID as well; the defaults (no check interval, active) are the ones the
    // later test shows matching.
    void row(int id, const QString& delimiter, const QString& kennung, int checkinterval = 0,
             bool aktiv = true) {
        ctx.sql("INSERT INTO melder (ID, BEZEICHNUNG, TYP, PORT, DELIMITER, KENNUNG, CHECKINTERVAL, AKTIV) "
                "VALUES (:ID, 'm', :ID, 0, :D, :K, :C, :A)",
                {{"ID", id}, {"D", delimiter}, {"K", kennung}, {"C", checkinterval}, {"A", aktiv}});
    }
    FakePipelineContext ctx;
    MelderForwarding fwd;
    TMelderIntake intake{ctx, fwd};
};

// No tables are created here, so the search fails and only logs; the web-log entry still appears.
TEST_F(MelderSearch, WithoutItsTableOnlyLogged) {
    intake.melder_dataevent(1, "12345; Brand", "M1");
    EXPECT_EQ(ctx.lines_equal("Melder1: melder_dataevent [12345; Brand]"), 1);
    EXPECT_EQ(ctx.lines_with("!!! alarm_melder_search "), 1);
    EXPECT_TRUE(fwd.calls.isEmpty());
    // the web-log line is written before the rows are read
    EXPECT_EQ(ctx.web_log().WebLogList().snapshot().size(), 1);
}

TEST_F(MelderSearch, DelimiterEdgeCasesAgainstRows) {
    create_melder_tables(ctx);
    struct Case {
        const char* name;
        QString delimiter, kennung;
        QString text, info;
        QStringList calls;
    };
    // With kennung "*", a text lacking the delimiter is forwarded whole; an empty delimiter is
    // never found, so its text also goes whole. On the IP intake, an info equal to kennung matches
    // and the text is kept whole.
    const Case cases[] = {
        {"identifier part", ";", "12345", "12345; Brand Hauptstrasse", "", {"1|Brand Hauptstrasse|serial"}},
        {"star", ";", "*", "12345; Brand Hauptstrasse", "", {"1|Brand Hauptstrasse|serial"}},
        {"star, delimiter not found",
         "#",
         "*",
         "12345; Brand Hauptstrasse",
         "",
         {"1|12345; Brand Hauptstrasse|serial"}},
        {"two-character delimiter", "::", "A", "A::B", "", {"1|B|serial"}},
        {"info text without delimiter", ";", "1234567", "Brand Schule", "1234567", {"1|Brand Schule|ip"}},
        {"other identifier", ";", "99999", "12345; Brand", "", {}},
        {"case-sensitive", ";", "abc", "ABC; Brand", "", {}},
        {"empty delimiter never found", "", "*", "12345; x", "", {"1|12345; x|serial"}},
    };
    // Each case empties the table and the recorded calls, so only this case's single row can
    // match.
    for (const Case& c : cases) {
        ctx.sql("DELETE FROM melder");
        row(1, c.delimiter, c.kennung);
        fwd.calls.clear();
        // An empty info selects the serial intake; otherwise the IP intake with source 3 and the
        // info text.
        if (c.info.isEmpty())
            intake.melder_dataevent(2, c.text, "M2");
        else
            intake.melderip_dataevent(3, c.text, c.info, "IP3");
        EXPECT_EQ(fwd.calls, c.calls) << c.name;
    }
    // Checked once after the loop: only the "#" case logs the missing delimiter.
    EXPECT_GE(ctx.lines_equal("!! delimiter:[#] nicht gefunden"), 1);
}

TEST_F(MelderSearch, EveryMatchingRowGetsItsRecordAndRequests) {
    create_melder_tables(ctx);
    ctx.set_debug_level(6);
    row(1, ";", "12345");
    row(2, ";", "*");
    row(3, ";", "*", 1);        // a row with a check interval never matches
    row(4, ";", "*", 0, false); // inactive
    row(5, ";", "12345");
    // Row 2 throws in its forwarding; the search logs it and still reaches row 5.
    fwd.failing = {2}; // its forwarding fails: the search goes on with row 5
    intake.melderip_dataevent(4, "12345; Brand", "info", "IP4");
    EXPECT_EQ(fwd.calls, (QStringList{"1|Brand|ip", "5|Brand|ip"}));
    EXPECT_EQ(ctx.lines_with("!!! alarm_melder_search link rows unreadable"), 1);
    EXPECT_EQ(ctx.lines_equal("MelderIP4: melderip_dataevent [12345; Brand][info][IP4]"), 1);
    EXPECT_EQ(ctx.lines_equal("OK alarm_melder_search:[12345; Brand] info:[info] identifier:[IP4]"), 1);
    // Rows 3 and 4 are left out before the text is split, so three rows log their split.
    EXPECT_EQ(ctx.lines_equal("kennung:[12345] alarmtext:[Brand]"), 3); // rows 1, 2 and 5

    const auto records = ctx.alarm_list().snapshot();
    // Row 2 has a record although its forwarding threw, which shows the record is written before
    // the forwarding.
    ASSERT_EQ(records.size(), 3u); // rows 1, 2 and 5: the record comes before the forwarding
    for (const auto& r : records) {
        EXPECT_EQ(r->DataSource, dsMELDER);
        EXPECT_EQ(r->MELDER_TEXT, "Brand");
        EXPECT_EQ(r->MELDER_INFO, "info");
        EXPECT_EQ(r->AlarmZeit, ctx.now());
    }
    const auto entries = ctx.web_log().WebLogList().snapshot();
    // One web-log entry per event, not per matching row; its sub-source is the source number
    // passed in.
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].DataSource, dsMELDERIP);
    EXPECT_EQ(entries[0].DataSourceSub, 4);
    EXPECT_EQ(entries[0].Text, "Melder IP4 [12345; Brand]");
}

// --- LARDIS ---

struct SdsCall {
    QString service, calling, called, text;
    // The defaulted comparison lets EXPECT_EQ compare whole lists of calls.
    bool operator==(const SdsCall&) const = default;
};

// Lets gtest print a mismatching call as service|calling|called|text.
void PrintTo(const SdsCall& c, std::ostream* os) {
    *os << c.service.toStdString() << '|' << c.calling.toStdString() << '|' << c.called.toStdString() << '|'
        << c.text.toStdString();
}

class LardisLines : public ::testing::Test {
protected:
    // Connection 1 has mail on and ignores lines starting with "TEST"; connection 2 has history
    // off until a reload.
    LardisLines()
        : ctx("[tetra]\nfzg_1=1\nfzg_3=1\n[lardis]\nmail_aktiv=1\nignore_line_startstring_2=TEST\n"
              "[lardis2]\nhistory_aktiv=0\n") {}
    FakePipelineContext ctx;
    QList<SdsCall> sds;
    // Collects every SDS the intake emits, in order.
    TLardisIntake intake{ctx, [this](const QString& service, const QString& calling, const QString& called,
                                     const QString& text) {
                             sds << SdsCall{service, calling, called, text};
                         }};
};

TEST_F(LardisLines, RadioStatusMailAndHistoryBecomeTelegrams) {
    // The expected status comes from the same mapping and settings the intake uses, so this assert
    // guards the setup.
    const QString s3 = tetrastatus2FMSstatus("8005", ctx.settings()->tetra.radios[0].status_fzg);
    ASSERT_EQ(s3, "3");
    intake.lardis_dataevent_n(1, "RadioStatus:1234567,8005\r\n"
                                 "Mail:1,2621001,x,8003\r\n"
                                 "Mail:2,2621002,x,Einsatz|Brand\r\n"
                                 "Mail:3,2621003,x\r\n" // too few fields: skipped
                                 "History:1,a,2621010,b,c,2621020,d,Alarm|Text\r\n"
                                 "History:1,a,2621010,b,c,2621020,d,8005\n"
                                 "History:1,a,2621010,b,c,2621020,d,TEST|x\r"
                                 "foo\r\n"
                                 "Unbekannt:1,2\r\n"
                                 "Status:1,2\r\n");
    // Status reports go out as service "13", texts as "21". The short Mail line, the "TEST" line
    // and the unknown or bare lines give nothing. A history status swaps calling and called. Lines
    // ending in LF alone or in CR alone are split as well.
    EXPECT_EQ(sds, (QList<SdsCall>{{"13", "1234567", "", "3"},
                                   {"13", "2621001", "", "1"},
                                   {"21", "2621002", "", "Einsatz|Brand"},
                                   {"21", "2621010", "2621020", "Alarm|Text"},
                                   {"13", "2621020", "2621010", "3"}}));
    EXPECT_EQ(ctx.lines_equal("issi [1234567]"), 1);
    EXPECT_EQ(ctx.lines_equal("Mail Status [2621001][1]"), 1);
    EXPECT_EQ(ctx.lines_equal("Mail Alarm [2621002][Einsatz|Brand]"), 1);
    EXPECT_EQ(ctx.lines_equal("History Status [2621020][3]"), 1);
    EXPECT_EQ(ctx.lines_equal("! is_valid_lardis_startstring Wert gefunden [TEST]"), 1);
    EXPECT_EQ(ctx.lines_equal("Keine Weiterverarbeitung wegen startstring"), 1);
}

// Every LARDIS status mapping writes the TETRA line once.
TEST_F(LardisLines, StatusMappingsWriteTheTetraLineOnce) {
    // The mapping line is checked after each call, so a second write by any one path would show.
    intake.lardis_dataevent_n(1, "RadioStatus:2345678,8006\r\n");
    EXPECT_EQ(ctx.lines_equal("TETRA: tetrastatus2FMSstatus [8006]=>[4]"), 1)
        << ctx.log().join(u'\n').toStdString();
    intake.lardis_dataevent_n(1, "Mail:1,2621001,x,8005\r\n");
    EXPECT_EQ(ctx.lines_equal("TETRA: tetrastatus2FMSstatus [8005]=>[3]"), 1)
        << ctx.log().join(u'\n').toStdString();
    EXPECT_EQ(sds, (QList<SdsCall>{{"13", "2345678", "", "4"}, {"13", "2621001", "", "3"}}));
}

TEST_F(LardisLines, TracesFieldsAndUnknownSections) {
    // Level 7 turns on the field-by-field trace lines checked below.
    ctx.set_debug_level(7);
    // a blank inside a field without quotes splits it; a quoted field stays whole
    intake.lardis_dataevent_n(1, "foo\r\nHistory:1,a,b c,\"d,e\"\r\n");
    // The five parts are the fields after the section name: 1, a, b, c and d,e; "foo" has no
    // section and is reported unknown.
    for (const char* line :
         {"Lardis: lardis_dataevent [foo\\x0D\\x0AHistory:1,a,b c,\"d,e\"\\x0D\\x0A]", "slist_lines.Count[2]",
          "work_line[0] => [foo]", "Section extrahiert [0]:[foo] => []", "section unbekannt [][-1]",
          "slist_parts.Count[5]", "Block[3]:[c]", "Block[4]:[d,e]", "=> section [History][9]"})
        EXPECT_EQ(ctx.lines_equal(line), 1) << line;
    // Neither line yields an SDS: "foo" is unknown and the history line has too few fields.
    EXPECT_TRUE(sds.isEmpty());
}

TEST_F(LardisLines, SwitchesOfEachConnectionAndReload) {
    // Byte 0xE4 read as Latin-1 must reach the SDS as the same character.
    const QString history = QString::fromLatin1("History:1,a,2621010,b,c,2621020,d,Alarm|\xe4\r\n");
    intake.lardis_dataevent_n(2, history + "Mail:1,2621001,x,8003\r\n");
    EXPECT_TRUE(sds.isEmpty());
    EXPECT_EQ(ctx.lines_equal("inaktiv History..."), 1);
    EXPECT_EQ(ctx.lines_equal("inaktiv Mail..."), 1);
    // After the reload, connection 2 takes history and drops radio status, and the next call
    // already uses the new settings.
    ctx.set_konfig("[lardis2]\nhistory_aktiv=1\nradiostatus_aktiv=0\n");
    intake.lardis_dataevent_n(2, history + "RadioStatus:1,8003\r\n");
    // Only the history line gives an SDS; the radio status line is logged as inactive.
    ASSERT_EQ(sds.size(), 1);
    EXPECT_EQ(sds[0].text, QString::fromLatin1("Alarm|\xe4"));
    EXPECT_EQ(ctx.lines_equal("inaktiv RadioStatus..."), 1);
}

} // namespace
