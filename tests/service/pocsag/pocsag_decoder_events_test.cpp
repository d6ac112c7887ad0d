// Decoder lines (POC32, FMS32, monitord) read with their formats and delivered to the POCSAG
// intake through the decoder router, as the decoder clients' telegrams are.
#include "service/core/alarms/audio_file_list.h"
#include "service/forwarding/api_forwarding.h"
#include "service/host/decoder_router.h"
#include "service/intake/fms/fms_intake.h"
#include "service/intake/pocsag/pocsag_intake.h"
#include "service/intake/zvei/zvei_intake.h"
#include "service/receivers/decoders/fms32_telnet_thread.h"
#include "service/receivers/decoders/monitord_format.h"
#include "service/receivers/decoders/poc32_telnet_thread.h"
#include "tests/support/fake_pipeline_context.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The router receives the POCSAG, ZVEI and FMS intakes, and the FMS intake sends on through the
// forwarding. Each helper builds a telegram with its decoder's own formatter and delivers it under
// the event name that its error lines carry.
struct PocsagDecoderEvents : ::testing::Test {
    FakePipelineContext ctx; // [poc32] ttl 30
    TPocsagKoordinatenList koordinaten;
    TPocsagIntake pocsag{ctx, koordinaten};
    TZveiIntake zvei{ctx};
    TAudioFileList audio_files;
    TApiForwarding forwarding{ctx, audio_files};
    TFmsIntake fms{ctx, forwarding};
    TDecoderRouter router{ctx, pocsag, zvei, fms};

    // This gives the time in POC32's "dd.MM.yyyy hh:mm:ss" form, counted from ctx.now().
    QString poc32_time(int seconds_from_now) const {
        return ctx.now().addSecs(seconds_from_now).toString("dd.MM.yyyy hh:mm:ss");
    }
    int count_starting(const QString& prefix) const {
        int n = 0;
        for (const QString& l : ctx.log())
            n += l.startsWith(prefix) ? 1 : 0;
        return n;
    }
    void poc32(const QStringList& fields) {
        router.deliver_line(TPOC32TelnetThread::telegram(ctx, fields), "poc32_dataevent");
    }
    void fms32(TFMS32Kommando kind, const QStringList& fields) {
        router.deliver_line(TFMS32TelnetThread::telegram(ctx, kind, fields), "fms32_dataevent");
    }
    void monitord(const QStringList& fields) {
        router.deliver_line(monitord_telegram(fields), "monitord_dataevent");
    }
};

} // namespace

// With a TTL of 30 s, a telegram 40 s old is dropped, while one 20 s old or 20 s ahead is queued.
// A time in the wrong form leaves a "!! poc32: " line, and an impossible date leaves an error
// line. count_starting("!!") matches both kinds, so exactly one such line is allowed.
TEST_F(PocsagDecoderEvents, Poc32TimeIsCheckedAgainstTheTtl) {
    struct Case {
        const char* name;
        QString time;
        bool queued;
        QString dropped_prefix; // the one line a dropped telegram leaves
    };
    const Case cases[] = {
        {"40 s old", poc32_time(-40), false, "!! poc32: "},
        {"20 s old", poc32_time(-20), true, ""},
        {"20 s ahead", poc32_time(20), true, ""},
        {"wrong shape", ctx.now().toString("yyyy-MM-dd hh:mm:ss"), false, "!! poc32: "},
        {"no date", "32.13.2024 25:61:00", false, "!!! Error poc32_dataevent: ["},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The log is cleared and the queue drained for each case, so the counts apply to one
        // telegram only.
        ctx.clear_log();
        const QString text = QStringLiteral("Text %1").arg(++n);
        poc32({c.time, "", "", "1234567", "", "a", text});
        const auto items = take_all(ctx.queues().POCSAG_Queue);
        EXPECT_EQ(items.size(), c.queued ? 1u : 0u) << c.name;
        if (c.queued) {
            EXPECT_EQ(items[0]->Ftext, text) << c.name;
            EXPECT_EQ(count_starting("!!"), 0) << c.name;
        } else {
            EXPECT_EQ(count_starting("!!"), 1) << c.name << ctx.log().join('\n').toStdString();
            EXPECT_EQ(count_starting(c.dropped_prefix), 1) << c.name;
        }
    }
}

// FMS32's function "3" becomes sub "2", and the RIC "12345" is padded to "0012345". The monitord
// hex text is decoded with "unklare Ausloesung" removed, which leaves two blanks. A monitord time
// that is not a number queues nothing, so only two items arrive.
TEST_F(PocsagDecoderEvents, DecoderLinesReachThePocsagIntake) {
    // FMS32 counts the function from 1
    fms32(POC, {"12345", "3", "Brand", "", "", "", "", "", "", "", "", "", "", "", ""});
    // monitord sends the text in hexadecimal; the decoder's "unklare Ausloesung" is removed
    const QString hex = QString::fromLatin1(QByteArray("Alarm unklare Ausloesung Wache").toHex().toUpper());
    monitord({"320", "1714557600", "0", "7654321", "b", hex, "", "", ""});
    // a monitord line whose time is no number is logged
    monitord({"320", "abc", "0", "7654321", "b", hex, "", "", ""});
    auto items = take_all(ctx.queues().POCSAG_Queue);
    ASSERT_EQ(items.size(), 2u) << ctx.log().join('\n').toStdString();
    EXPECT_EQ(items[0]->Fric, "0012345");
    EXPECT_EQ(items[0]->Fsub, "2");
    EXPECT_EQ(items[0]->Ftext, "Brand");
    EXPECT_EQ(items[0]->Frequestapp, asFMS32);
    EXPECT_EQ(items[1]->Fric, "7654321");
    EXPECT_EQ(items[1]->Fsub, "b");
    EXPECT_EQ(items[1]->Ftext, "Alarm  Wache");
    EXPECT_EQ(items[1]->Frequestapp, asMONITORD);
    EXPECT_EQ(count_starting("!!! Error monitord_dataevent: ["), 1);
    EXPECT_EQ(ctx.lines_equal("fms32:POC (korrigiert):12345|2|Brand"), 1);
}
