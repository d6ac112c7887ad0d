// The dispatcher's proxy step: the monitord line of each source, its Unix time, and the hand-over
// to the proxy.

#include "service/core/queues/service_queues.h"
#include "service/forwarding/proxy/proxy_lines.h"
#include "service/host/dispatch/queue_dispatcher.h"
#include "tests/support/fake_pipeline_context.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

namespace {

// Checks two things. First, unix_timestamp reads a QDateTime's date and time fields as if they
// were UTC and drops the milliseconds. Second, TProxyLines::proxy_step turns each PROXY_Queue item
// into one monitord line, which goes to the sender installed with set_sender. Items reach
// proxy_step through the TQueueDispatcher branch registered for TPROXY_QueueObject: a push
// followed by tick() hands the item over and empties the queue. For example, 2026-07-01
// 12:00:00.999 gives 1782907200 (1767225600 for New Year, plus 181 days, plus 12 hours), so the
// .999 is cut off.
TEST(ProxyLines, UnixTimestampReadsTheLocalWallClockWithoutZoneConversion) {
    struct Case {
        QDateTime local;
        const char* expected;
    };
    const Case cases[] = {
        {QDateTime(QDate(1970, 1, 1), QTime(0, 0)), "0"},
        {QDateTime(QDate(1970, 1, 1), QTime(0, 1)), "60"},
        {QDateTime(QDate(2026, 7, 1), QTime(12, 0, 0, 999)), "1782907200"},
        {QDateTime(QDate(2026, 1, 1), QTime(12, 0)), "1767268800"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unix_timestamp(c.local), QLatin1String(c.expected)) << c.local.toString().toStdString();
}

TEST(ProxyLines, EachSourceGivesItsLineThroughTheDispatcher) {
    FakePipelineContext ctx;
    // The fixed clock of 00:01 on the epoch day puts 60 in the second field of every expected
    // line.
    ctx.set_now(QDateTime(QDate(1970, 1, 1), QTime(0, 1)));
    TProxyLines lines(ctx);
    QStringList sent;
    lines.set_sender([&](const QString& line) {
        sent << line;
        return true;
    });
    TQueueDispatcher dispatcher(ctx.queues(), [&](const QString& text) { ctx.writelog(text); });
    dispatcher.set_branch<TPROXY_QueueObject>([&](TPROXY_QueueObject& o) { return lines.proxy_step(o); });

    struct Case {
        TPROXY_QueueObject item;
        const char* line; // nullptr: none
    };
    // A ZVEI code is cut to five characters ("251234" becomes 25123), empty fields stay empty
    // between their colons, and an SDS item yields no line at all.
    const Case cases[] = {
        {{.FDataSource = dsZVEI, .Fzvei = "25123", .Fzvei_sirene = "1"}, "300:60:0:25123:1:"},
        {{.FDataSource = dsZVEI, .Fzvei = "251234", .Fzvei_sirene = ""}, "300:60:0:25123::"},
        {{.FDataSource = dsPOCSAG, .Fpocsag_ric = "1234567", .Fpocsag_sub = "a", .Fpocsag_text = "616263"},
         "320:60:0:1234567:a:616263"},
        {{.FDataSource = dsPOCSAG, .Fpocsag_ric = "12", .Fpocsag_sub = "d", .Fpocsag_text = ""},
         "320:60:0:12:d:"},
        {{.FDataSource = dsFMS,
          .Ffms_kennung = "12345678",
          .Ffms_status = "3",
          .Ffms_richtung = "0",
          .Ffms_text = "E420AC"},
         "310:60:0:12345678:3::0::E420AC"},
        {{.FDataSource = dsSDS}, nullptr},
    };
    for (const Case& c : cases) {
        sent.clear();
        ctx.queues().PROXY_Queue.push(TPROXY_QueueObject(c.item));
        dispatcher.tick();
        // Each tick must take the item off the queue, including the SDS item that yields no line.
        EXPECT_EQ(ctx.queues().PROXY_Queue.count(), 0);
        EXPECT_EQ(sent, c.line ? QStringList{QLatin1String(c.line)} : QStringList{});
    }
    // At the default debug level nothing is logged for a sent line.
    EXPECT_EQ(ctx.lines_with("proxy_send_data"), 0); // level 0
}

TEST(ProxyLines, SendDataLogsAboveLevel2AndWithoutProxyTheLineIsDroppedSilently) {
    FakePipelineContext ctx;
    ctx.set_debug_level(3);
    TProxyLines lines(ctx);
    const TPROXY_QueueObject zvei{.FDataSource = dsZVEI, .Fzvei = "12345", .Fzvei_sirene = "2"};
    // With no sender set, proxy_step still returns true and logs nothing, even at level 3.
    EXPECT_TRUE(lines.proxy_step(zvei));
    EXPECT_TRUE(ctx.log().isEmpty()) << ctx.log().join(u'\n').toStdString();

    QStringList sent;
    lines.set_sender([&](const QString& line) {
        sent << line;
        return false; // the proxy has ended meanwhile: still no failure
    });
    EXPECT_TRUE(lines.proxy_step(zvei));
    ASSERT_EQ(sent.size(), 1);
    // At level 3, each line handed to the sender is logged once with the "=> proxy_send_data"
    // prefix.
    EXPECT_EQ(ctx.log(), QStringList{QStringLiteral("=> proxy_send_data [%1]").arg(sent.first())});
}

} // namespace
