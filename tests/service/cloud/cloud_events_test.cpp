// The cloud's events over a fake pipeline context: the WebSocket and timer sources loaded at
// start, a table of messages with what each one does, the queue of the links' messages, the
// telnet refresh and the stop of the timer sources; the cloud link's hosts and login object.

#include "service/intake/cloud/cloud_events.h"
#include "service/receivers/cloud/tbv_websocket_thread.h"
#include "service/receivers/cloud/websocket_hosts.h"
#include "tests/support/fake_pipeline_context.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Each case builds its own Cloud, so the constructor fixes the starting state. The show switches
// come first because without them the websocket and timer tables are not made (see
// MissingTablesAreLoggedAsFailures). The rows give the WebSocket source W1 ID 1 (active) and W2 ID
// 2 (inactive), and one timer T1 with ID 1.
struct Cloud {
    explicit Cloud(const QString& konfig) : ctx("[websocket]\nshow=1\n[timer]\nshow=1\n" + konfig) {
        ctx.sql("INSERT INTO websocket (BEZEICHNUNG, IDENTIFIER, AKTIV) VALUES ('Tor', 'W1', 1), ('Aus', "
                "'W2', 0)");
        ctx.sql(
            "INSERT INTO timer (BEZEICHNUNG, IDENTIFIER, TIMERINTERVAL, AKTIV) VALUES ('Uhr', 'T1', 60, 1)");
        // Both loaders run here, so every test starts with the sources already loaded. A test that
        // needs rows added later has to build a second TCloudEvents, as
        // StopOfTheTimerSourcesFromTheLast does.
        events.websockets_start();
        events.timer_start();
    }
    // Empties IOW_Out_Queue and returns the source IDs in queue order, checking that each item
    // came from a WebSocket source. Because the queue is emptied, a second call returns only the
    // items queued since the first.
    std::vector<int> outputs() {
        std::vector<int> ids;
        for (const auto& o : take_all(ctx.queues().IOW_Out_Queue)) {
            EXPECT_EQ(o->Falarmfrom, "WEBSOCKET");
            ids.push_back(o->Falarmfromid);
        }
        return ids;
    }

    // ctx must be declared before events: members are built in declaration order, and events takes
    // ctx by reference in its initializer.
    FakePipelineContext ctx;
    TCloudEvents events{ctx};
};

} // namespace

// Even at debug level 0 each source logs its start line. The inactive W2 is loaded too, and a
// timer's Lastrun stays invalid until a message refreshes it.
TEST(CloudEvents, SourcesAreLoadedActiveOrNot) {
    Cloud c("[debug]\nlevel=0\n");
    EXPECT_TRUE(c.ctx.log().contains("WebSocket Start: [Tor][W1]"));
    EXPECT_TRUE(c.ctx.log().contains("WebSocket Start: [Aus][W2]"));
    EXPECT_TRUE(c.ctx.log().contains("Timer Start: [T1][60]"));
    ASSERT_EQ(c.events.websockets().size(), 2u);
    ASSERT_EQ(c.events.timers().size(), 1u);
    EXPECT_EQ(c.events.timers()[0].Interval, 60);
    EXPECT_FALSE(c.events.timers()[0].Lastrun.isValid());
}

TEST(CloudEvents, MissingTablesAreLoggedAsFailures) {
    FakePipelineContext ctx; // without the show switches the tables are not made
    TCloudEvents events(ctx);
    events.websockets_start();
    events.timer_start();
    EXPECT_EQ(ctx.lines_with("!!! websockets_start ["), 1);
    EXPECT_EQ(ctx.lines_with("!!! timer_start ["), 1);
}

// timer_refreshed means T1's Lastrun was set to the current time. Ports are matched
// case-sensitively, so "w1" and "t1" match nothing, and a number in the ports array is ignored.
// Only text that is not a JSON object, or a device that is not an object, counts as a failure.
TEST(CloudEvents, MessageTable) {
    struct Case {
        const char* name;
        const char* message;
        bool timer_refreshed;
        std::vector<int> outputs; // the IDs of W1 (1) and W2 (2)
        bool failure;
    } const cases[] = {
        {"timer and source", R"({"device":{"name":"Tor","ports":["T1","W1"]}})", true, {1}, false},
        {"inactive source still switches", R"({"device":{"ports":["W2"]}})", false, {2}, false},
        {"unknown ports", R"({"device":{"ports":["X9","w1","t1"]}})", false, {}, false},
        {"numbers as text", R"({"device":{"ports":[5]}})", false, {}, false},
        {"no device", R"({"ports":["W1"]})", false, {}, false},
        {"no ports", R"({"device":{"name":"W1"}})", false, {}, false},
        {"ports not an array", R"({"device":{"ports":"W1"}})", false, {}, false},
        {"device not an object", R"({"device":["W1"]})", false, {}, true},
        {"not JSON", "device W1", false, {}, true},
        {"not an object", R"(["W1"])", false, {}, true},
    };
    for (const Case& k : cases) {
        Cloud c("[debug]\nlevel=3\n[iow]\naktiv=1\n");
        // The clock moves 10 s past the load, so a Lastrun equal to now() can only come from this
        // message.
        c.ctx.advance(10);
        // websockets_work returns true in every case, including the ones logged as failures.
        EXPECT_TRUE(c.events.websockets_work({.Fdata = QString::fromUtf8(k.message)})) << k.name;
        EXPECT_EQ(c.events.timers()[0].Lastrun == c.ctx.now(), k.timer_refreshed) << k.name;
        EXPECT_EQ(c.outputs(), k.outputs) << k.name;
        EXPECT_EQ(c.ctx.lines_with("!!! websockets_work ["), k.failure ? 1 : 0) << k.name;
    }
}

// At level 3 each key of the device is logged. Each port is then tried first against the timers
// and then against the WebSocket sources, and T1 and W1 each match once.
TEST(CloudEvents, LinesOfAMessage) {
    Cloud c("[debug]\nlevel=3\n[iow]\naktiv=0\n");
    c.ctx.clear_log();
    c.events.websockets_work({.Fdata = R"({"device":{"name":"Tor","ports":["T1","W1"]}})"});
    const QStringList expected{"socket: itemname: [name][Tor]",
                               R"(socket: itemname: [ports][["T1","W1"]])",
                               "socket: port: [T1]",
                               "update_timer_identifier:[T1]",
                               "update, Timer gefunden: [1] [T1]",
                               "update_websocket_identifier: [T1]",
                               "socket: port: [W1]",
                               "update_timer_identifier:[W1]",
                               "update_websocket_identifier: [W1]",
                               "update, WebSocket gefunden: [1] [W1]"};
    EXPECT_EQ(c.ctx.log(), expected);
    EXPECT_TRUE(c.outputs().empty()) << "[iow] aktiv off switches nothing";
}

// At level 4 the key "  abcd123456efgh  " appears in the log only as 123456. Every message is
// queued whatever it contains, and it is only worked when websockets_work is called.
TEST(CloudEvents, LinksShareOneQueueAndABadMessageDoesNotStopTheNext) {
    Cloud c("[debug]\nlevel=4\n[iow]\naktiv=1\n");
    c.events.websocket_dataevent("  abcd123456efgh  ", "kaputt");
    c.events.websocket_dataevent("wxyz654321ijkl", R"({"device":{"ports":["W1"]}})");
    EXPECT_TRUE(c.ctx.log().contains("WebSocketMessage: 123456 kaputt"))
        << "the customer number, not the key";
    EXPECT_TRUE(c.ctx.log().filter("abcd123456efgh").isEmpty());
    auto items = take_all(c.ctx.queues().WebSocketMessageQueue);
    ASSERT_EQ(items.size(), 2u);
    // The queue keeps arrival order, so the second item carries the second key.
    EXPECT_EQ(items[1]->Fapikey, "wxyz654321ijkl");
    for (const auto& item : items)
        EXPECT_TRUE(c.events.websockets_work(*item));
    // Of the two queued messages only "kaputt" fails; the JSON one switches W1, which gives output
    // ID 1.
    EXPECT_EQ(c.ctx.lines_with("!!! websockets_work ["), 1);
    EXPECT_EQ(c.outputs(), std::vector<int>{1});

    // Once the pipeline is marked closed, websocket_dataevent queues nothing.
    c.ctx.set_pipeline_open(false);
    c.events.websocket_dataevent("wxyz654321ijkl", "{}");
    EXPECT_TRUE(take_all(c.ctx.queues().WebSocketMessageQueue).empty()) << "dropped once the stop has begun";
}

// With T1 from Cloud plus T2 and T3, the fresh loader holds three timers. The stop logs their
// count and then ends them from index 2 down to 0. A second stop logs nothing, so the first one
// emptied the list.
TEST(CloudEvents, StopOfTheTimerSourcesFromTheLast) {
    Cloud c("");
    c.ctx.sql(
        "INSERT INTO timer (BEZEICHNUNG, IDENTIFIER, TIMERINTERVAL) VALUES ('b', 'T2', 5), ('c', 'T3', 5)");
    TCloudEvents events(c.ctx);
    events.timer_start();
    c.ctx.clear_log();
    events.stop_timer_sources();
    EXPECT_EQ(c.ctx.log(), (QStringList{"beende aktive Timer (3)", "beende Timer #2", "beende Timer #1",
                                        "beende Timer #0"}));
    c.ctx.clear_log();
    events.stop_timer_sources();
    EXPECT_TRUE(c.ctx.log().isEmpty()) << "no timer sources, no lines";
}

// The setting is split at commas into up to three hosts. A blank setting gives the built-in list,
// and a missing or non-numeric port gives 8001. When fewer than three hosts are given, the last
// one fills the remaining slots ("a:1,b" gives b twice), and an empty entry repeats the one before
// it. Entries after the third are dropped, and IPv6 brackets are removed.
TEST(WebSocketHosts, SettingTable) {
    const TWebSocketHosts builtin{TWebSocketHost{"p.invalid"}, TWebSocketHost{"s.invalid"},
                                  TWebSocketHost{"t.invalid"}};
    struct Case {
        const char* setting;
        const char* expected; // "host:port" three times
    } const cases[] = {
        {"", "p.invalid:8001 s.invalid:8001 t.invalid:8001"},
        {" , ", "p.invalid:8001 s.invalid:8001 t.invalid:8001"},
        {"127.0.0.1:9001", "127.0.0.1:9001 127.0.0.1:9001 127.0.0.1:9001"},
        {"a:1,b", "a:1 b:8001 b:8001"},
        {"a:1,,c:3", "a:1 a:1 c:3"},
        {"a,b:2,c:3,d:4", "a:8001 b:2 c:3"},
        {"a:notaport", "a:8001 a:8001 a:8001"},
        {"[::1]:7", "::1:7 ::1:7 ::1:7"},
    };
    for (const Case& k : cases) {
        QStringList got;
        for (const TWebSocketHost& h : websocket_hosts(QString::fromUtf8(k.setting), builtin))
            got << QStringLiteral("%1:%2").arg(h.host).arg(h.port);
        EXPECT_EQ(got.join(' ').toStdString(), k.expected) << k.setting;
    }
    for (const TWebSocketHost& h : builtin_websocket_hosts()) {
        EXPECT_TRUE(h.host.endsWith(".invalid")) << h.host.toStdString();
        EXPECT_EQ(h.port, 8001);
    }
}

// login_object leaves out empty strings and an app_id of 0. When app_id is present it is a JSON
// number, not text.
TEST(WebSocketLink, LoginObjectHoldsOnlyWhatIsSet) {
    const QJsonObject service =
        QJsonDocument::fromJson(TBV_WebSocketThread::login_object("key", "1.2.3.4", "", 116)).object();
    EXPECT_EQ(service, (QJsonObject{{"apikey", "key"}, {"app_version", "1.2.3.4"}, {"app_id", 116}}));
    EXPECT_TRUE(service.value("app_id").isDouble());
    const QJsonObject bare =
        QJsonDocument::fromJson(TBV_WebSocketThread::login_object("key", "", "", 0)).object();
    EXPECT_EQ(bare, (QJsonObject{{"apikey", "key"}}));
    const QJsonObject named =
        QJsonDocument::fromJson(TBV_WebSocketThread::login_object("k", "", "BV", 1)).object();
    EXPECT_EQ(named, (QJsonObject{{"apikey", "k"}, {"app_name", "BV"}, {"app_id", 1}}));
}
