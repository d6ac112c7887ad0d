// Action lists in the process: the parameter tables, job ids and the texts of HTTP items; the
// selection on a real configuration database; the executor against real peers (the HTTP
// stand-in, mosquitto, a PulseAudio null sink), its queue that never holds the producer and its
// stop.
#include "alarm_api_standin.h"
#include "common/audio/audio_file.h"
#include "common/text/parameter_list.h"
#include "executor_rig.h"
#include "service/forwarding/actionlist/action_parameters.h"
#include "service/forwarding/actionlist/actionitem_http.h"
#include "service/forwarding/actionlist/actionlist_selection.h"
#include "tests/peers/mosquitto_broker.h"
#include "tests/peers/mqtt_subscriber.h"
#include "tests/peers/pulse_null_sink.h"
#include "tests/support/fake_pipeline_context.h"
#include "tests/support/qt_print.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <future>
#include <ostream>

// Failure messages that name a QString (found by argument-dependent lookup).
std::ostream& operator<<(std::ostream& os, const QString& text) {
    // Lets gtest failure messages print a QString as UTF-8 text.
    return os << text.toStdString();
}

namespace {

// ---------------------------------------------------------------- parameters and texts

TEST(ActionParameters, DefaultsAndConversionsPerType) {
    struct AudioCase {
        QString parameter;
        TAudioParameters expected;
    };
    // Covered here: the empty text gives defaults, a quoted field may hold spaces, and a
    // non-numeric or empty number gives 0. Keys are matched case-sensitively ("Audio_File" is
    // ignored), and for a duplicated key the later value wins (repeats becomes 4).
    for (const AudioCase& c : {
             AudioCase{"", {"", 0, 0}},
             AudioCase{"audio_file=/a.wav|audio_repeats=2|audio_wait=3", {"/a.wav", 2, 3}},
             AudioCase{"\"audio_file=/x y/a.wav\"|audio_repeats=zwei|audio_wait=", {"/x y/a.wav", 0, 0}},
             AudioCase{"Audio_File=/a.wav|audio_repeats=1|audio_repeats=4", {"", 4, 0}},
         }) {
        const TAudioParameters p = audio_parameters(c.parameter);
        EXPECT_EQ(p.file, c.expected.file) << c.parameter;
        EXPECT_EQ(p.repeats, c.expected.repeats) << c.parameter;
        EXPECT_EQ(p.wait, c.expected.wait) << c.parameter;
    }
    EXPECT_EQ(tts_parameters("tts_repeats=1|tts_wait=2").repeats, 1);
    EXPECT_EQ(tts_parameters("tts_repeats=1|tts_wait=2").wait, 2);
    EXPECT_EQ(tts_parameters("").repeats, 0);

    struct HttpCase {
        QString parameter;
        bool get, post, json;
        int retries;
        std::optional<int> retry_seconds;
    };
    // With no http_type only GET is set, and "getjsonpost" sets all three kinds. The type value is
    // read without regard to case ("GET"). Retries default to 1 and become 0 when they cannot be
    // read. retry_seconds stays empty when absent, but becomes 0 when present and unreadable.
    for (const HttpCase& c : {
             HttpCase{"http_url=http://h/", true, false, false, 1, std::nullopt},
             HttpCase{"http_type=getjsonpost|http_retries=3|http_retry_seconds=7", true, true, true, 3, 7},
             HttpCase{"http_type=json|http_retries=0", false, false, true, 0, std::nullopt},
             HttpCase{"http_type=GET|http_retries=x|http_retry_seconds=y", true, false, false, 0, 0},
             HttpCase{"http_type=post", false, true, false, 1, std::nullopt},
         }) {
        const THttpParameters p = http_parameters(c.parameter);
        EXPECT_EQ(p.get, c.get) << c.parameter;
        EXPECT_EQ(p.post, c.post) << c.parameter;
        EXPECT_EQ(p.json, c.json) << c.parameter;
        EXPECT_EQ(p.retries, c.retries) << c.parameter;
        EXPECT_EQ(p.retry_seconds, c.retry_seconds) << c.parameter;
    }
    // A URL containing a space survives the round trip through write_parameter_list and
    // http_parameters unchanged.
    EXPECT_EQ(http_parameters(write_parameter_list({{"http_url", "http://h/a b"}})).url, "http://h/a b");

    struct IowCase {
        QString parameter;
        std::optional<int> port, device;
        int dauer;
    };
    // "1.4" splits into port 1 and device 4. "0x7" gives port 0 and device 7. A missing part after
    // the dot leaves device empty, and a non-numeric part before it leaves port empty. An
    // unreadable dauer gives 0.
    for (const IowCase& c : {
             IowCase{"iow_port=1.4|iow_dauer=5", 1, 4, 5},
             IowCase{"iow_sn=123|iow_port=0x7|iow_dauer=abc", 0, 7, 0},
             IowCase{"iow_port=1.", 1, std::nullopt, 0},
             IowCase{"iow_port=a.4", std::nullopt, 4, 0},
             IowCase{"", std::nullopt, std::nullopt, 0},
         }) {
        const TIowParameters p = iow_parameters(c.parameter);
        EXPECT_EQ(p.port, c.port) << c.parameter;
        EXPECT_EQ(p.device, c.device) << c.parameter;
        EXPECT_EQ(p.dauer, c.dauer) << c.parameter;
    }
    EXPECT_EQ(wait_parameter("wait_msec=1500"), 1500);
    // A decimal comma is not read as a number, so "1,5" gives 0 ms.
    EXPECT_EQ(wait_parameter("wait_msec=1,5"), 0);
    EXPECT_EQ(wait_parameter(""), 0);

    struct MqttCase {
        QString parameter;
        int port;
    };
    // The port defaults to 1883 and stays 1883 when the text cannot be read.
    for (const MqttCase& c :
         {MqttCase{"", 1883}, MqttCase{"mqtt_port=1884", 1884}, MqttCase{"mqtt_port=abc", 1883}})
        EXPECT_EQ(mqtt_parameters(c.parameter).port, c.port) << c.parameter;
    // port_text keeps the raw "x" even though port falls back. A quoted field may contain doubled
    // quotes, which become one quote each, so the value is say "hi".
    const TMqttParameters m =
        mqtt_parameters("mqtt_host=h|mqtt_port=x|\"mqtt_topic=a b\"|\"mqtt_value=say \"\"hi\"\"\"|"
                        "mqtt_qos_level=1");
    EXPECT_EQ(m.host, "h");
    EXPECT_EQ(m.port_text, "x");
    EXPECT_EQ(m.topic, "a b");
    EXPECT_EQ(m.value, "say \"hi\"");
}

TEST(ActionItem, JobIdsAreSixCharactersOfTheAlphabet) {
    const QString alphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    QSet<QChar> seen;
    QSet<QString> ids;
    // 2000 ids are drawn; each must be six characters from the 62-character alphabet.
    for (int i = 0; i < 2000; ++i) {
        const QString id = new_jobuid();
        ASSERT_EQ(id.size(), 6);
        for (QChar c : id) {
            ASSERT_TRUE(alphabet.contains(c)) << id;
            seen.insert(c);
        }
        ids.insert(id);
    }
    // All 62 characters must appear at least once across the 2000 ids.
    EXPECT_EQ(seen.size(), alphabet.size()); // every character turns up
    // Up to ten repeats among the 2000 ids are allowed.
    EXPECT_GT(ids.size(), 1990);
}

TEST(ActionHttpTexts, GetTextIsPercentEncoded) {
    struct Case {
        QString text, encoded;
    };
    // Only letters, digits and -._~ pass through unchanged. Everything else, including '/', '+'
    // and '%', becomes %XX of its UTF-8 bytes, so ß becomes %C3%9F.
    for (const Case& c : {
             Case{"", ""},
             Case{"AZaz09-._~", "AZaz09-._~"},
             Case{"Brand A", "Brand%20A"},
             Case{"a&b=c?d#e/f+g%h", "a%26b%3Dc%3Fd%23e%2Ff%2Bg%25h"},
             Case{"Straße Ü", "Stra%C3%9Fe%20%C3%9C"},
             Case{"[TEXT]\r\n", "%5BTEXT%5D%0D%0A"},
         })
        EXPECT_EQ(percent_encoded_text(c.text), c.encoded) << c.text;
    // The [TEXT] token is replaced in all three spellings shown, and a URL without the token is
    // returned as is.
    EXPECT_EQ(url_with_text("http://h/a?t=[TEXT]&u=[text]&v=[Text]", "x y"),
              "http://h/a?t=x%20y&u=x%20y&v=x%20y");
    EXPECT_EQ(url_with_text("http://h/a", "x y"), "http://h/a");
    // An empty text gives an empty body; otherwise the body is "text=" followed by the encoded
    // text.
    EXPECT_EQ(form_body(""), "");
    EXPECT_EQ(form_body("Brand & Ü"), "text=Brand%20%26%20%C3%9C");
}

TEST(ActionHttpTexts, JsonMembersWithAndWithoutRecord) {
    // The identity transform makes the bodies carry the raw field values.
    const auto same = [](const QString& s) { return s; };
    TAlarmData full;
    full.Longitude = "8.1";
    full.Latitude = "50.2";
    full.SDS_SERVICE = "12";
    full.SDS_TEXT = "Brand \"groß\"\n";
    full.FMS_KENNUNG = "4711";
    full.FMS_STATUS = "3";
    // With only one coordinate set, neither coordinate is written, but the other filled fields
    // are.
    TAlarmData half; // one coordinate only: neither is sent
    half.Longitude = "8.1";
    half.FMS_OPTA = "LF";
    struct Case {
        QString text;
        const TAlarmData* record;
        QByteArray body;
    };
    for (
        const Case& c : {
            // Expected: no record gives at most the text member, and an empty text is left out.
            // The full record's members appear in a fixed order, with quotes and the newline
            // JSON-escaped. The fromJson check confirms every body parses.
            Case{"", nullptr, "{}"},
            Case{"Alarm", nullptr, R"({"text":"Alarm"})"},
            Case{"", &half, R"({"fms_opta":"LF"})"},
            Case{
                "A", &full,
                R"({"text":"A","longitude":"8.1","latitude":"50.2","sds_service":"12","sds_text":"Brand \"groß\"\n",)"
                R"("fms_kennung":"4711","fms_status":"3"})"},
        }) {
        const QByteArray body = json_body(c.text, c.record, same);
        EXPECT_EQ(body, c.body);
        EXPECT_FALSE(QJsonDocument::fromJson(body).isNull()) << body.toStdString();
    }
}

// ---------------------------------------------------------------- selection

struct SelectedItem {
    int typ;
    QString parameter;
    QString text;
    PAlarmData record;
};

class SelectionTest : public ::testing::Test {
protected:
    // Runs the statement through the fake context and returns the last inserted row id from its
    // database.
    int insert(const QString& sql, const QVariantMap& params = {}) {
        ctx.sql(sql, params);
        return ctx.database().query("SELECT last_insert_rowid() AS ID").value(0).value("ID").toInt();
    }
    int list(const QString& name, int aktiv = 1) {
        return insert("INSERT INTO actionlist (BEZEICHNUNG, AKTIV) VALUES (:B, :A)",
                      {{"B", name}, {"A", aktiv}});
    }
    int item(const QString& name, int typ, const QString& parameter, int aktiv = 1) {
        return insert("INSERT INTO actionitem (BEZEICHNUNG, IDENTIFIER, TYP, PARAMETER, AKTIV) VALUES (:B, "
                      ":B, :T, :P, :A)",
                      {{"B", name}, {"T", typ}, {"P", parameter}, {"A", aktiv}});
    }
    void place(int list_id, int item_id, int reihenfolge) {
        insert("INSERT INTO actionlist2item (ACTIONLISTID, ACTIONITEMID, REIHENFOLGE) VALUES (:L, :I, :R)",
               {{"L", list_id}, {"I", item_id}, {"R", reihenfolge}});
    }
    void link(const QString& from, int from_id, int list_id, int aktiv = 1) {
        insert("INSERT INTO api_actionlist (ALARMFROM, ALARMFROMID, ACTIONLISTID, AKTIV) VALUES (:F, :I, :L, "
               ":A)",
               {{"F", from}, {"I", from_id}, {"L", list_id}, {"A", aktiv}});
    }
    // The executor reports every item as accepted and stores it in taken, so the order and
    // arguments of the calls can be checked.
    void connect_sink() {
        selection.set_executor(
            [this](int typ, const QString& parameter, const QString& text, const PAlarmData& r) {
                taken.push_back({typ, parameter, text, r});
                return true;
            });
    }

    FakePipelineContext ctx;
    TActionListSelection selection{ctx};
    std::vector<SelectedItem> taken;
};

TEST_F(SelectionTest, LinkedListsRunInLinkOrderTheirItemsByPositionInactiveLinksNot) {
    // The lists' and items' own AKTIV columns are not looked at; only the link's is.
    const int first = list("Erste", 0);
    const int inactive = list("Inaktiv");
    const int second = list("Zweite");
    const int a = item("A", 5, "wait_msec=1");
    const int b = item("B", 3, "http_url=http://h/b");
    const int c = item("C", 1, "audio_file=/c.wav", 0);
    const int d = item("D", 6, "mqtt_topic=d");
    const int f = item("F", 5, "wait_msec=9");
    place(first, a, 2);
    place(first, b, 1);
    place(first, c, 3);
    place(second, d, 1);
    place(second, a, 2);
    // Item A sits at positions 2 and 3 of the second list, so it is delivered twice there.
    // Together with its place in the first list, its parameter appears three times.
    place(second, a, 3); // one item at two places runs twice
    place(inactive, f, 1);
    link("ZVEI", 7, first);
    link("ZVEI", 7, inactive, 0);
    link("ZVEI", 7, second);
    link("POCSAG", 7, inactive); // another source word
    connect_sink();

    auto record = std::make_shared<TAlarmData>();
    record->FMS_STATUS = "3";
    std::weak_ptr<TAlarmData> watch = record;
    selection.alarm_actionlist_to_api(
        {.Falarmfrom = "ZVEI", .Falarmfromid = 7, .Ftext = "Brand", .FAlarmData = record});
    // After this reset only the entries in taken hold the record.
    record.reset();

    std::vector<QString> names;
    for (const SelectedItem& i : taken) {
        names.push_back(i.parameter);
        EXPECT_EQ(i.text, "Brand");
        EXPECT_EQ(i.record.get(), watch.lock().get()); // one record shared by every item
    }
    // Expected order: the first list by position gives B, A, C; the second gives D, A, A.
    EXPECT_EQ(names, (std::vector<QString>{"http_url=http://h/b", "wait_msec=1", "audio_file=/c.wav",
                                           "mqtt_topic=d", "wait_msec=1", "wait_msec=1"}));
    EXPECT_EQ(ctx.lines_equal("alarm_actionlist_to_api:[ZVEI][7][Brand]"), 1);
    EXPECT_EQ(ctx.log().filter("Alarm ACTIONLIST: [").size(), 2);
    EXPECT_EQ(ctx.lines_equal("Alarm ACTIONLIST: [Erste]"), 1);
    EXPECT_EQ(ctx.lines_equal("Alarm ACTIONITEM: [B][3][http_url=http://h/b]"), 1);
    EXPECT_EQ(ctx.lines_equal("alarm_actionlist:[" + QString::number(second) + "]"), 1);
    // One web log entry is written per list that ran, and two lists ran.
    EXPECT_EQ(ctx.web_log().WebLogList().count(), 2);

    // The record lives while an item carries it and goes with the last one.
    EXPECT_FALSE(watch.expired());
    // Clearing taken drops the last reference, so the weak pointer expires here.
    taken.clear();
    EXPECT_TRUE(watch.expired());
}

TEST_F(SelectionTest, NoLinkOrNoExecutorOnlyLogsAndKeepsNothing) {
    const int l = list("L");
    place(l, item("A", 5, "wait_msec=1"), 1);
    link("ZVEI", 1, l);

    auto record = std::make_shared<TAlarmData>();
    std::weak_ptr<TAlarmData> watch = record;
    // No executor: the items are logged, nothing keeps the record.
    selection.alarm_actionlist_to_api(
        {.Falarmfrom = "ZVEI", .Falarmfromid = 1, .Ftext = "", .FAlarmData = record});
    record.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(ctx.lines_equal("Alarm ACTIONITEM: [A][5][wait_msec=1]"), 1);

    connect_sink();
    ctx.clear_log();
    // TIMER has no link, so only the entry line is logged and the sink receives nothing.
    selection.alarm_actionlist_to_api(
        {.Falarmfrom = "TIMER", .Falarmfromid = 1, .Ftext = "x", .FAlarmData = nullptr});
    EXPECT_TRUE(taken.empty());
    EXPECT_EQ(ctx.log(), QStringList{"alarm_actionlist_to_api:[TIMER][1][x]"});
}

TEST_F(SelectionTest, DatabaseFailureIsLoggedAndNothingQueued) {
    connect_sink();
    // With actionlist2item gone, the per-list query fails; that is logged once with "!!!
    // alarm_actionlist [" and no item is queued.
    ctx.sql("DROP TABLE actionlist2item");
    const int l = list("L");
    link("ZVEI", 2, l);
    selection.alarm_actionlist_to_api(
        {.Falarmfrom = "ZVEI", .Falarmfromid = 2, .Ftext = "", .FAlarmData = nullptr});
    EXPECT_TRUE(taken.empty());
    EXPECT_EQ(ctx.lines_with("!!! alarm_actionlist ["), 1);
    // With api_actionlist gone as well, the link query itself fails, which gives the "!!!
    // alarm_actionlist_to_api [" line.
    ctx.sql("DROP TABLE api_actionlist");
    selection.alarm_actionlist_to_api(
        {.Falarmfrom = "ZVEI", .Falarmfromid = 2, .Ftext = "", .FAlarmData = nullptr});
    EXPECT_EQ(ctx.lines_with("!!! alarm_actionlist_to_api ["), 1);
}

// ---------------------------------------------------------------- executor: HTTP

QString base(const AlarmApiStandIn& api) {
    return QStringLiteral("http://127.0.0.1:%1").arg(api.port());
}

// Polls every 20 ms up to the deadline and returns what arrived, which may be fewer than n.
QList<QJsonObject> wait_requests(const AlarmApiStandIn& api, int n) {
    QDeadlineTimer deadline(test_deadline(30000));
    while (api.requests().size() < n && !deadline.hasExpired())
        QThread::msleep(20);
    return api.requests();
}

TEST(ActionListExecutor, HttpKindsInOrderEachRequestWithItsOwnHeaders) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    ExecutorRig rig;
    auto record = std::make_shared<TAlarmData>();
    record->SDS_CALLING_IDENTITY = "1234567";
    record->FMS_STATUS = "3";
    const QString text = QStringLiteral("Brand & Rauch/Ü [TEXT]");
    // "getjsonpost" makes three requests from one item, in the order JSON POST, form POST, GET.
    // Five items thus give 3 + 1 + 1 + 1 + 1 = 7 requests.
    rig.insert(3, "http_type=getjsonpost|http_url=" + base(api) + "/a?t=[TEXT]", text, record);
    rig.insert(3, "http_type=get|http_url=" + base(api) + "/b?x=[text]", text, record);
    rig.insert(3, "http_type=json|http_url=" + base(api) + "/c", text, nullptr);
    rig.insert(3, "http_type=json|http_url=" + base(api) + "/d", "", nullptr);
    rig.insert(3, "http_type=post|http_url=" + base(api) + "/e", "", nullptr);
    const QList<QJsonObject> seen = wait_requests(api, 7);
    ASSERT_EQ(seen.size(), 7);

    const QString encoded = "Brand%20%26%20Rauch%2F%C3%9C%20%5BTEXT%5D";
    struct Expected {
        QString method, path, content_type;
        QByteArray body;
        bool json_headers;
    };
    // Only GET replaces [TEXT] in the URL; both POSTs keep the path literally. JSON posts also
    // carry an accept header and content-encoding, the others do not. A JSON post without text or
    // record sends "{}".
    const QList<Expected> expected = {
        {"POST", "/a?t=[TEXT]", "application/json; charset=utf-8",
         R"({"text":"Brand & Rauch/Ü [TEXT]","sds_calling_identity":"1234567","fms_status":"3"})", true},
        {"POST", "/a?t=[TEXT]", "application/x-www-form-urlencoded; charset=utf-8",
         "text=" + encoded.toLatin1(), false},
        {"GET", "/a?t=" + encoded, "", "", false},
        {"GET", "/b?x=" + encoded, "", "", false},
        {"POST", "/c", "application/json; charset=utf-8", R"({"text":"Brand & Rauch/Ü [TEXT]"})", true},
        {"POST", "/d", "application/json; charset=utf-8", "{}", true},
        {"POST", "/e", "application/x-www-form-urlencoded; charset=utf-8", "", false},
    };
    for (int i = 0; i < expected.size(); ++i) {
        const Expected& e = expected[i];
        const QJsonObject headers = seen[i]["headers"].toObject();
        EXPECT_EQ(seen[i]["method"].toString(), e.method) << i;
        EXPECT_EQ(seen[i]["path"].toString(), e.path) << i;
        EXPECT_EQ(seen[i]["body"].toString().toUtf8(), e.body) << i;
        EXPECT_EQ(headers["content-type"].toString(), e.content_type) << i;
        EXPECT_EQ(headers["accept"].toString() == "application/json", e.json_headers) << i;
        EXPECT_EQ(headers.contains("content-encoding"), e.json_headers) << i;
    }
    EXPECT_TRUE(rig.wait_count("Datenübertragung erfolgreich Code:[200]", 5));
    EXPECT_EQ(rig.count("Versuch:1/1"), 5);
    EXPECT_EQ(rig.count("Fehler"), 0) << rig.lines().join('\n').toStdString();
}

TEST(ActionListExecutor, AttemptsPausesAndTheStickyRetrySeconds) {
    RefusingPort closed;
    ExecutorRig rig;
    const QString url = QStringLiteral("http_url=http://127.0.0.1:%1/x").arg(closed.port());
    // Three attempts with 1 s between them give two pauses of 1 s.
    rig.insert(3, url + "|http_retries=3|http_retry_seconds=1");
    // No http_retry_seconds is given here, but the 1 s of the item before is used, so the second
    // attempt is preceded by "warte 1 Sekunden".
    rig.insert(3, url + "|http_retries=2"); // keeps the 1 s of the item before
    // Retries of 0, or of unreadable text, give no attempt at all; of(2) and of(3) find no lines.
    rig.insert(3, url + "|http_retries=0");
    rig.insert(3, url + "|http_retries=keine");
    // Without http_retries an item makes one attempt and never waits.
    rig.insert(3, url);
    // Items run in arrival order, so the wait item's log line shows that every HTTP item before it
    // has finished.
    rig.insert(5, "wait_msec=0");
    ASSERT_TRUE(rig.wait_count("do_actionitem_wait"));

    const QStringList lines = rig.lines();
    const auto jobs = lines.filter("do_actionitem_http jobid:[");
    ASSERT_EQ(jobs.size(), 5);
    // Takes the six-character job id after the first '[' of an item's start line and returns the
    // lines that begin with "http jobid:[id]".
    const auto of = [&](int job) {
        const QString id = jobs[job].mid(jobs[job].indexOf('[') + 1, 6);
        return lines.filter(QRegularExpression("^http jobid:\\[" + id + "\\]"));
    };
    EXPECT_EQ(of(0).filter("Versuch:").size(), 3);
    EXPECT_EQ(of(0).filter(QRegularExpression("Versuch:\\d/3$")).size(), 3);
    EXPECT_EQ(of(0).filter("warte 1 Sekunden").size(), 2);
    EXPECT_EQ(of(0).filter("Datenübertragung Fehler Code:[0] Data:[]").size(), 3);
    EXPECT_EQ(of(0).filter("] Fehler:[").size(), 3);
    EXPECT_EQ(of(1).filter("Versuch:").size(), 2);
    EXPECT_EQ(of(1).filter("warte 1 Sekunden").size(), 1);
    EXPECT_EQ(of(2).size(), 0); // no attempt
    EXPECT_EQ(of(3).size(), 0);
    EXPECT_EQ(of(4).filter("Versuch:1/1").size(), 1);
    EXPECT_EQ(of(4).filter("warte").size(), 0);
}

// ---------------------------------------------------------------- executor: queue, types, stop

TEST(ActionListExecutor, ProducerNeverWaitsAndTheStopEndsThePauseAndDropsTheRest) {
    ExecutorRig rig;
    auto record = std::make_shared<TAlarmData>();
    std::weak_ptr<TAlarmData> watch = record;
    // This ten-minute pause occupies the executor before the other items arrive.
    rig.insert(5, "wait_msec=600000", "", record);
    ASSERT_TRUE(rig.wait_count("wait msec:[600000]"));
    // Far more than the queue's 10: every call returns while the pause runs.
    for (int i = 0; i < 25; ++i)
        rig.insert(5, QStringLiteral("wait_msec=%1").arg(i), "", record);
    EXPECT_EQ(rig.thread.pending(), 25);
    record.reset();
    EXPECT_FALSE(watch.expired());

    // stop runs on another thread, so the test can give up after the deadline instead of waiting
    // for the pause to end.
    auto stopped = std::async(std::launch::async, [&] { rig.thread.stop(); });
    ASSERT_EQ(stopped.wait_for(std::chrono::milliseconds(test_deadline(60000))), std::future_status::ready);
    // The stop drops every pending item. Their references go with them, so the record expires and
    // pending falls to 0.
    EXPECT_TRUE(watch.expired()); // dropped items released the record
    EXPECT_EQ(rig.thread.pending(), 0);
    EXPECT_EQ(rig.count("do_actionitem_wait"), 1);
    EXPECT_EQ(rig.count("DoTerminate"), 1);
    // After the stop an item is dropped at once.
    auto late = std::make_shared<TAlarmData>();
    watch = late;
    // Once the executor has stopped, an inserted item is dropped at once, so the record expires
    // right after the test lets it go.
    rig.insert(5, "wait_msec=0", "", late);
    late.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(ActionListExecutor, StopEndsTheWaitBetweenAttemptsAndATransfer) {
    RefusingPort closed;
    AlarmApiStandIn hanging("hang");
    ASSERT_TRUE(hanging.isRunning());
    // The refused port leaves the executor in its 600 s wait between attempts. The hanging server
    // leaves it inside a transfer. The stop must end either one before "Versuch:2/5" is logged.
    for (const QString& url :
         {QStringLiteral("http://127.0.0.1:%1/").arg(closed.port()), base(hanging) + "/"}) {
        ExecutorRig rig;
        rig.insert(3, "http_url=" + url + "|http_retries=5|http_retry_seconds=600");
        ASSERT_TRUE(rig.wait_count("Versuch:1/5"));
        auto stopped = std::async(std::launch::async, [&] { rig.thread.stop(); });
        ASSERT_EQ(stopped.wait_for(std::chrono::milliseconds(test_deadline(60000))),
                  std::future_status::ready);
        EXPECT_EQ(rig.count("Versuch:2/5"), 0);
    }
}

TEST(ActionListExecutor, ItemsRunInArrivalOrderBeyondTheQueuesRoom) {
    ExecutorRig rig;
    // The 300 ms pause lets the following 30 items pile up beyond the queue's room. The last one
    // has wait_msec=-1 and serves as an end marker.
    rig.insert(5, "wait_msec=300");
    for (int i = 0; i < 30; ++i)
        rig.insert(5, QStringLiteral("wait_msec=%1").arg(i < 29 ? 0 : -1));
    ASSERT_TRUE(rig.wait_count("wait msec:[-1]"));
    const QStringList waits = rig.lines().filter("typ:[5]");
    // 31 lines are expected: the pause plus all 30 queued items. None is lost, and the first and
    // last keep their places.
    ASSERT_EQ(waits.size(), 31);
    EXPECT_EQ(waits.first(), "typ:[5] parameter:[wait_msec=300] text:[]");
    EXPECT_EQ(waits.last(), "typ:[5] parameter:[wait_msec=-1] text:[]");
}

TEST(ActionListExecutor, UnknownTypesAndOutputsLogAndTheNextItemRuns) {
    struct Switched {
        QString sn;
        int port, device, holdtime;
        bool inverted;
    };
    std::mutex mutex;
    std::vector<Switched> switched;
    ExecutorRig rig;
    // The callback may run on the executor's thread, so the vector is guarded by a mutex.
    rig.thread.set_iow_OutputEvent([&](const QString& sn, int port, int device, int holdtime, bool inverted) {
        std::lock_guard lock(mutex);
        switched.push_back({sn, port, device, holdtime, inverted});
    });
    auto record = std::make_shared<TAlarmData>();
    std::weak_ptr<TAlarmData> watch = record;
    // Types 7 and 0 have no handler. They only log, and the items after them still run.
    rig.insert(7, "x=1", "", record);
    rig.insert(0, "", "", record);
    // An empty iow_sn with a valid port fires the output event with sn "", port 1, device 4,
    // holdtime 5 and not inverted. "x.4" and a missing iow_port each log "iow Fehler".
    rig.insert(4, "iow_sn=|iow_port=1.4|iow_dauer=5", "", record);
    rig.insert(4, "iow_sn=ABC|iow_port=x.4|iow_dauer=5", "", record);
    rig.insert(4, "iow_sn=ABC", "", record);
    rig.insert(1, "audio_file=/nonexistent/a.wav", "", record);
    rig.insert(5, "wait_msec=0", "", record);
    record.reset();
    ASSERT_TRUE(rig.wait_count("do_actionitem_wait"));
    // Each of the seven items writes one "typ:[" line.
    EXPECT_EQ(rig.count("typ:["), 7);
    EXPECT_EQ(rig.count("iow [] port:[1] device:[4] dauer:[5]"), 1);
    EXPECT_EQ(rig.count("iow Fehler do_actionitem_iow:["), 2);
    EXPECT_EQ(rig.count("!! Datei existiert nicht:[/nonexistent/a.wav]"), 1);
    {
        std::lock_guard lock(mutex);
        ASSERT_EQ(switched.size(), 1u);
        EXPECT_EQ(switched[0].sn, "");
        EXPECT_EQ(switched[0].port, 1);
        EXPECT_EQ(switched[0].device, 4);
        EXPECT_EQ(switched[0].holdtime, 5);
        EXPECT_FALSE(switched[0].inverted);
    }
    // The last reference to the record is released a little after the last log line, so the test
    // polls for the expiry.
    QDeadlineTimer deadline(test_deadline(10000)); // the last item's hold ends after its lines
    while (!watch.expired() && !deadline.hasExpired())
        QThread::msleep(10);
    EXPECT_TRUE(watch.expired());

    // Unassigned, the output item logs and switches nothing.
    rig.thread.set_iow_OutputEvent({});
    rig.insert(4, "iow_port=2.3");
    ASSERT_TRUE(rig.wait_count("iow [] port:[2] device:[3] dauer:[0]"));
    std::lock_guard lock(mutex);
    EXPECT_EQ(switched.size(), 1u);
}

// ---------------------------------------------------------------- executor: MQTT

TEST(ActionListExecutor, MqttItemsEachPublishTheirOwnMessageAndARefusalLetsTheNextRun) {
    MosquittoBroker broker;
    ASSERT_TRUE(broker.start()) << broker.error().toStdString();
    MqttSubscriber subscriber;
    // The subscriber listens on bv/#, so all four topics bv/1 to bv/4 reach it.
    ASSERT_TRUE(subscriber.start(broker.port(), "bv/#"));
    QSignalSpy& received = subscriber.received();

    ExecutorRig rig;
    const QString to = QStringLiteral("mqtt_host=127.0.0.1|mqtt_port=%1").arg(broker.port());
    for (int i = 1; i <= 4; ++i)
        rig.insert(6,
                   to + QStringLiteral("|mqtt_topic=bv/%1|\"mqtt_value=Wert %1\"|mqtt_qos_level=1").arg(i));
    QDeadlineTimer deadline(test_deadline(30000));
    while (received.count() < 4 && !deadline.hasExpired())
        received.wait(100);
    // Four disconnect lines show that each item connected, published and disconnected on its own.
    ASSERT_TRUE(rig.wait_count("MQTTClientDisConnect", 4));
    // Lets queued signals reach the spy before the count is read.
    QCoreApplication::processEvents();
    ASSERT_EQ(received.count(), 4);
    QStringList messages;
    for (const auto& message : received)
        messages << message.at(0).toString() + "=" + QString::fromUtf8(message.at(1).toByteArray());
    // Only the set of messages is compared, so they are sorted first.
    messages.sort();
    EXPECT_EQ(messages, (QStringList{"bv/1=Wert 1", "bv/2=Wert 2", "bv/3=Wert 3", "bv/4=Wert 4"}));
    EXPECT_EQ(rig.count("MQTTClientConnect PublishAndWait done"), 4);
    EXPECT_EQ(rig.count("do_actionitem_mqtt [127.0.0.1:" + QString::number(broker.port()) +
                        "] topic:[bv/1] value:[Wert 1]"),
              1);

    RefusingPort closed;
    rig.insert(
        6, QStringLiteral("mqtt_host=127.0.0.1|mqtt_port=%1|mqtt_topic=t|mqtt_value=v").arg(closed.port()));
    // The refused port and the item without a host must each log one error line. The wait item
    // after them still runs.
    rig.insert(6, "mqtt_topic=t"); // no host
    rig.insert(5, "wait_msec=0");
    ASSERT_TRUE(rig.wait_count("do_actionitem_wait"));
    // "mqtt jobid:[" alone would also count the "do_actionitem_mqtt jobid:[" lines
    ASSERT_TRUE(rig.wait_count("] Fehler:[", 2));
    // The anchored pattern counts only lines that begin with "mqtt jobid:[" followed by six
    // characters and end with a non-empty Fehler text.
    EXPECT_EQ(
        rig.lines().filter(QRegularExpression("^mqtt jobid:\\[[0-9A-Za-z]{6}\\] Fehler:\\[.+\\]$")).size(), 2)
        << rig.lines().join('\n').toStdString();
}

// ---------------------------------------------------------------- executor: sound at a null sink

PulseNullSink* pulse = nullptr;

// Writes a 44100 Hz mono tone of the given length in ms. Returns the path, or an empty string when
// writing fails.
QString write_tone(const QString& path, int ms) {
    TAudioClip clip;
    clip.sample_rate = 44100;
    clip.channels = 1;
    clip.samples = make_tone(44100, ms);
    QString error;
    return write_wav_file(path, clip, &error) ? path : QString();
}

TEST(ActionListExecutorSound, WavWithRepetitionsMp3AndSpeechPlayNamesInCapitalsDoNot) {
    if (!pulse)
        GTEST_SKIP() << "PulseAudio cannot start here, sound items are not tested";
    ASSERT_TRUE(pulse->start_capture());
    ExecutorRig rig(2);
    const QString wav = write_tone(rig.dir.filePath("ton.wav"), 300);
    const QString capitals = write_tone(rig.dir.filePath("TON.WAV"), 300);
    ASSERT_FALSE(wav.isEmpty());
    ASSERT_FALSE(capitals.isEmpty());
    const QString mp3 = rig.dir.filePath("ton.mp3");
    {
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 1;
        // libsndfile writes MPEG layer III, which gives a real mp3 file for the mp3 item.
        info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
        const std::vector<qint16> tone = make_tone(44100, 400);
        SNDFILE* file = sf_open(QFile::encodeName(mp3).constData(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr);
        sf_writef_short(file, tone.data(), sf_count_t(tone.size()));
        sf_close(file);
    }

    // WAV: 1 + 2 plays with 1 s between; the items are kept apart by pauses of silence.
    rig.insert(1, write_parameter_list({{"audio_file", wav}, {"audio_repeats", "2"}, {"audio_wait", "1"}}));
    rig.insert(5, "wait_msec=500");
    rig.insert(1, write_parameter_list({{"audio_file", capitals}, {"audio_repeats", "1"}}));
    rig.insert(5, "wait_msec=500");
    rig.insert(1, write_parameter_list({{"audio_file", mp3}}));
    rig.insert(5, "wait_msec=500");
    rig.insert(2, "tts_repeats=0", "Brand in Halle drei");
    rig.insert(5, "wait_msec=500");
    // Four wait lines mark that every sound item has run. The timeout is 60000 ms, since speech
    // and playback take real time.
    ASSERT_TRUE(rig.wait_count("do_actionitem_wait", 4, 60000)) << rig.lines().join('\n').toStdString();
    ASSERT_TRUE(pulse->wait_bursts(5)) << pulse->bursts().size();
    EXPECT_EQ(pulse->bursts().size(), 5u);

    EXPECT_EQ(rig.count("Wiedergabe:[]"), 2);
    EXPECT_EQ(rig.count("audio Wiederholung:[1] pause:[1]"), 1);
    EXPECT_EQ(rig.count("audio Wiederholung:[2] pause:[1]"), 1);
    EXPECT_EQ(rig.count("audio Wiederholungen done"), 2);
    EXPECT_EQ(rig.count("audio audio_file:[" + capitals + "] audio_repeats:[1] audio_wait:[0]"), 1);
    EXPECT_EQ(rig.count("mp3 [" + mp3 + "]"), 1);
    EXPECT_EQ(rig.count("tts BlockingRun done"), 1);
    EXPECT_EQ(rig.count("Fehler"), 0) << rig.lines().join('\n').toStdString();

    // The speech item renders into temp/audio.wav under the rig's directory. The file must be
    // 44100 Hz mono and longer than 500 ms.
    const std::optional<TAudioClip> spoken = read_audio_file(rig.dir.filePath("temp/audio.wav"));
    ASSERT_TRUE(spoken);
    EXPECT_EQ(spoken->sample_rate, 44100);
    EXPECT_EQ(spoken->channels, 1);
    EXPECT_GT(spoken->duration_ms(), 500);
}

// Above level 4 a speech item lists the installed voices, names the one that speaks and writes its
// nine checkpoints in order.
TEST(ActionListExecutorSound, SpeechDiagnosticsAboveLevelFour) {
    if (!pulse)
        GTEST_SKIP() << "PulseAudio cannot start here, sound items are not tested";
    ExecutorRig rig(5);
    rig.insert(2, "tts_repeats=0", "Probe");
    // The ninth checkpoint is waited for because it is the last one to be written.
    ASSERT_TRUE(rig.wait_count("tts debug [9]", 1, 60000)) << rig.lines().join('\n').toStdString();
    const QStringList lines = rig.lines();
    EXPECT_FALSE(lines
                     .filter(QRegularExpression(
                         R"(tts Beschreibung:\[[^\]]+\] Name:\[.*\] Vendor:\[eSpeak NG\] Age:\[.*\] )"
                         R"(Gender:\[.*\] Language:\[.*\]$)"))
                     .isEmpty())
        << lines.join('\n').toStdString();
    EXPECT_EQ(lines.filter(QRegularExpression(R"(tts nutze \[.+\]$)")).size(), 1);
    // Each of the nine checkpoints must appear exactly once, and each after the one before it in
    // the log.
    qsizetype at = -1;
    for (int n = 1; n <= 9; ++n) {
        const QStringList found = lines.filter(QStringLiteral("tts debug [%1]").arg(n));
        ASSERT_EQ(found.size(), 1) << n;
        const qsizetype here = lines.indexOf(found.first());
        EXPECT_GT(here, at) << n;
        at = here;
    }
    EXPECT_EQ(rig.count("Fehler"), 0);
}

TEST(ActionListExecutorSound, StopEndsAPlaybackUnderWay) {
    if (!pulse)
        GTEST_SKIP() << "PulseAudio cannot start here, sound items are not tested";
    ExecutorRig rig;
    // A 120000 ms tone plays long enough that the stop surely arrives while it is still playing.
    const QString wav = write_tone(rig.dir.filePath("lang.wav"), 120000);
    rig.insert(1, "audio_file=" + wav);
    ASSERT_TRUE(rig.wait_count("Wiedergabe:[]"));
    auto stopped = std::async(std::launch::async, [&] { rig.thread.stop(); });
    ASSERT_EQ(stopped.wait_for(std::chrono::milliseconds(test_deadline(60000))), std::future_status::ready);
    // The repetition loop never finishes, which shows the stop cut the playback short.
    EXPECT_EQ(rig.count("audio Wiederholungen done"), 0);
}

} // namespace

int main(int argc, char** argv) {
    // The sink is started before QCoreApplication and lives until main returns. pulse is null when
    // it could not be started.
    PulseNullSink sink;
    pulse = sink.start_for_this_process();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
