// Cutting of received blocks into lines and fields, as the decoder clients read them, without a
// connection: blocks go straight into ParseData. The fields of every line handed on show in the
// line its format logs ("fms32:", "poc32: " at debug level 2, "monitord: "); the telegrams arrive
// on the clients' signals.

#include "common/alarmapi/bvhttp_spool.h"
#include "service/receivers/decoders/fms32_telnet_thread.h"
#include "service/receivers/decoders/monitord_telnet_thread.h"
#include "service/receivers/decoders/poc32_format.h"
#include "service/receivers/decoders/poc32_telnet_thread.h"
#include "tests/service/decoders/telegram_recorder.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numeric>
#include <utility>
#include <vector>

namespace {

struct Recorder : TelegramRecorder {
    void watch(TTelnetThread& client) {
        client.setStart_wait_time(0);
        TelegramRecorder::watch(client);
    }
};

struct FmsLine {
    TFMS32Kommando kind;
    QStringList feld;
};

struct Fms32Probe : Recorder {
    TFMS32TelnetThread client{context, "127.0.0.1", 1, 0};
    Fms32Probe() { watch(client); }
    void feed(const QByteArray& block) { client.ParseData(FMS32, block); }
    // Each line handed on logs its fields, then its kind's line ("fms32:POC:" is followed by its
    // corrected line).
    QList<FmsLine> lines() const {
        const QStringList log = context.log().filter(QRegularExpression("^fms32:"));
        QList<FmsLine> out;
        for (qsizetype i = 0; i + 1 < log.size(); i += 2) {
            const QString& kind = log.at(i + 1);
            FmsLine line{FMSTlg, log.at(i).mid(6).split(u'|')};
            if (kind.startsWith("fms32:ZVEI:")) {
                line.kind = ZVEI;
            } else if (kind.startsWith("fms32:POC:")) {
                line.kind = POC;
                ++i;
            }
            out << line;
        }
        return out;
    }
};

struct Poc32Probe : Recorder {
    TPOC32TelnetThread client;
    explicit Poc32Probe(const QString& password = "ab") : client(context, "127.0.0.1", 1, 0, password) {
        watch(client);
        context.set_debug_level(2);
        context.set_now(QDateTime(QDate(2024, 2, 1), QTime(10, 11, 12)));
    }
    void feed(const QByteArray& block) { client.ParseData(POC32, block); }
    QList<QStringList> lines() const { return fields("poc32: "); }
    QStringList answers() const { return log.filter("ERROR!:"); }
};

QStringList padded(QStringList fields, int count) {
    while (fields.size() < count)
        fields << QString();
    return fields;
}

TEST(Fms32Lines, OneLineWithCrLfIsOneTelegram) {
    Fms32Probe p;
    p.feed("FMSTlg\t12345678\ta\tb\tc\td\t3\tx\t0\r\n");
    const QList<FmsLine> lines = p.lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].kind, FMSTlg);
    EXPECT_EQ(lines[0].feld, padded({"12345678", "a", "b", "c", "d", "3", "x", "0"}, 15));
    ASSERT_EQ(p.telegrams.size(), 1);
    EXPECT_EQ(p.telegrams[0], TDecoderTelegram(TFmsTelegram{"12345678", "3", "", "0"}));
}

TEST(Fms32Lines, KindFromFirstFieldOrFromTheLineBefore) {
    Fms32Probe p;
    p.feed("XY\tfirst\r\n"); // part of no kind word: FMSTlg before the first line
    p.feed("ZVEI\r\n");      // only the word: kind ZVEI, Feld1 the word
    p.feed("QQ\t25832\r\n"); // keeps ZVEI from the line before
    p.feed("POC\t1234567\t2\tHallo Welt\r\n");
    p.feed("\t1\r\n");    // an empty first field keeps the kind
    p.feed("Tlg\tx\r\n"); // a part of "FMSTlg"
    const QList<FmsLine> lines = p.lines();
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0].kind, FMSTlg);
    EXPECT_EQ(lines[0].feld[0], "first");
    EXPECT_EQ(lines[1].kind, ZVEI);
    EXPECT_EQ(lines[1].feld[0], "ZVEI");
    EXPECT_EQ(lines[2].kind, ZVEI);
    EXPECT_EQ(lines[2].feld[0], "25832");
    EXPECT_EQ(lines[3].kind, POC);
    EXPECT_EQ(lines[3].feld.mid(0, 4), QStringList({"1234567", "2", "Hallo Welt", ""}));
    EXPECT_EQ(lines[4].kind, POC);
    EXPECT_EQ(lines[5].kind, FMSTlg);
}

TEST(Fms32Lines, FieldsBeyondFifteenAreDropped) {
    Fms32Probe p;
    QByteArray line = "FMSTlg";
    for (int i = 1; i <= 17; ++i)
        line += "\t" + QByteArray::number(i);
    p.feed(line + "\r");
    const QList<FmsLine> lines = p.lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].feld.size(), 15);
    EXPECT_EQ(lines[0].feld.last(), "15");
}

TEST(Poc32Lines, ShortLineKeepsFieldsOfTheLineBeforeInTheSameBlock) {
    Poc32Probe p;
    p.feed("01.02.2024 10:11:12\tb\tc\t1234567\te\t1\tText eins\r\n01.02.2024 10:11:13\tB\tC\r\n");
    ASSERT_EQ(p.lines().size(), 2);
    EXPECT_EQ(p.lines()[1], QStringList({"01.02.2024 10:11:13", "B", "C", "1234567", "e", "1", "Text eins"}));
    // The next block starts empty.
    p.feed("x\ty\r\n");
    ASSERT_EQ(p.lines().size(), 3);
    EXPECT_EQ(p.lines()[2], padded({"x", "y"}, 7));
    // Both telegrams of the first block reach the signal; "x" has neither time nor RIC.
    const QDateTime first(QDate(2024, 2, 1), QTime(10, 11, 12));
    EXPECT_EQ(p.telegrams, QList<TDecoderTelegram>(
                               {TPocsagTelegram{"1234567", "1", "Text eins", first, asPOC32},
                                TPocsagTelegram{"1234567", "1", "Text eins", first.addSecs(1), asPOC32}}));
}

TEST(Poc32Lines, LineSplitOverReadsIsOneTelegram) {
    Poc32Probe p;
    p.feed("01.02.2024 10:11:12\tb\tc\t12");
    EXPECT_TRUE(p.lines().isEmpty());
    p.feed("34567\te\t1\tFeuer\r");
    p.feed("\n01.02.2024 10:11:13\tb\tc\t7654321\te\t2\tZwei\r\n");
    ASSERT_EQ(p.lines().size(), 2); // the LF after a CR at the end of a read is no line
    EXPECT_EQ(p.lines()[0].at(3), "1234567");
    EXPECT_EQ(p.lines()[0].at(6), "Feuer");
    EXPECT_EQ(p.lines()[1].at(0), "01.02.2024 10:11:13");
}

TEST(Poc32Lines, EmptyLinesAndEndsAreHandedOnAsTheyCome) {
    Poc32Probe p;
    p.feed("a\tb\t\tc\r\n\r\nd\ne\r");
    ASSERT_EQ(p.lines().size(), 3);
    EXPECT_EQ(p.lines()[0], padded({"a", "b", "", "c"}, 7)); // two TABs: an empty field
    EXPECT_EQ(p.lines()[1], p.lines()[0]);                   // an empty line has no fields
    EXPECT_EQ(p.lines()[2], padded({"d", "e", "", "c"}, 7)); // a lone LF separates fields
}

TEST(Poc32Lines, BytesAbove127AreLatin1Characters) {
    Poc32Probe p;
    p.feed(QByteArray("\x80\tStra\xDF"
                      "e \xE4\xF6\xFC\xFF\r",
                      14));
    ASSERT_EQ(p.lines().size(), 1);
    EXPECT_EQ(p.lines()[0].at(0), QString(QChar(0x80)));
    EXPECT_EQ(p.lines()[0].at(1), QString::fromUtf8("Straße äöüÿ"));
}

// The telegrams of one read are journaled together before the first is handed on: a row per
// telegram in the context's journal (lines without one write none), then each telegram is handed on
// with its own row's ticket; a row no intake took over is let go once its hand-on ended. A read
// without a telegram journals nothing.
TEST(Poc32Lines, TelegramsOfOneReadAreJournaledBeforeAnyIsHandedOn) {
    Poc32Probe p;
    p.context.open_journal();
    TBVHTTP_Spool& spool = p.context.spool();
    const auto rows = [&spool] {
        EXPECT_TRUE(spool.flush(10000));
        return spool.journal_entries();
    };
    std::vector<std::vector<TBVHTTP_Spool::TJournalEntry>> rows_at_hand_on;
    std::vector<qint64> read_at_hand_on;
    TJournalRef taken;
    QObject::connect(&p.client, &TTelnetThread::ExportTelegram,
                     [&](const TDecoderTelegram& t, const TJournalRef& read) {
                         rows_at_hand_on.push_back(rows());
                         read_at_hand_on.push_back(journal_id(read));
                         if (std::get<TPocsagTelegram>(t).text == "zwei")
                             taken = read; // as an intake that accepts it
                     });
    p.feed("01.02.2024 10:11:12\tb\tc\t1234567\te\t1\teins\r\n"
           "kaputt\tb\tc\t1111111\te\t1\tohne Zeit\r\n"
           "01.02.2024 10:11:12\tb\tc\t7654321\te\t2\tzwei\r\n");
    ASSERT_EQ(rows_at_hand_on.size(), 2u);
    const auto& read = rows_at_hand_on[0]; // the whole read was journaled first
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].kind, "POCSAG gelesen");
    EXPECT_TRUE(read[1].telegram.contains("\"zwei\""));
    EXPECT_EQ(read_at_hand_on, (std::vector<qint64>{read[0].id, read[1].id}));
    const auto held = rows(); // "zwei" is still held
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].id, read[1].id);
    taken.reset();
    EXPECT_TRUE(rows().empty());

    p.feed("x\ty\r\n"); // no telegram in this read
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(rows_at_hand_on.size(), 2u);
}

TEST(Poc32Prompt, AnsweredOnceAtTheEndOfABlock) {
    // Without a connection every character fails to go out and is logged, so the answers show.
    Poc32Probe p("ab");
    p.feed("Welcome\r\nPass");
    EXPECT_TRUE(p.answers().isEmpty());
    p.feed("word: ");
    EXPECT_EQ(p.answers(), QStringList({"ERROR!:a", "ERROR!:b", "ERROR!:#13"}));
    p.feed(" ");    // after the answered prompt: a new line, no second answer
    p.feed("\r\n"); // and its end
    EXPECT_EQ(p.answers().size(), 3);
    ASSERT_EQ(p.lines().size(), 3); // the prompt line is handed on like any other
    EXPECT_EQ(p.lines()[1].at(0), "Password: ");
    EXPECT_EQ(p.lines()[2].at(0), " ");
    p.feed("Password:\r\nnext line\r\n"); // not the last line: nothing sent
    EXPECT_EQ(p.answers().size(), 3);
    p.feed("x\tPassword:\r\n"); // a new prompt as the last line, with TABs
    EXPECT_EQ(p.answers().size(), 6);
}

// The line buffer by itself: what each read yields, with the POC32 prompt rule or without a rule.
TEST(PromptRule, RecognisedRestEndsItsLineAtTheEndOfTheRead) {
    struct Block {
        QStringList lines;
        QString tail;
    };
    struct Case {
        const char* name;
        TPromptRule rule;
        QList<QByteArray> reads;
        QList<Block> blocks; // one per read
    };
    const QList<Case> cases = {
        {"without a rule a prompt stays the rest",
         nullptr,
         {"Password: ", "x\r\n"},
         {{{}, "Password: "}, {{"Password: x"}, ""}}},
        {"a prompt alone", &poc32_prompt, {"Password: "}, {{{"Password: "}, ""}}},
        {"the next bytes start a new line",
         &poc32_prompt,
         {"Password: ", "x\r\n"},
         {{{"Password: "}, ""}, {{"x"}, ""}}},
        {"a prompt split over two reads",
         &poc32_prompt,
         {"Pass", "word: ", "x"},
         {{{}, "Pass"}, {{"Password: "}, ""}, {{}, "x"}}},
        {"a prompt after a line of the same read",
         &poc32_prompt,
         {"Welcome\r\nPassword:"},
         {{{"Welcome", "Password:"}, ""}}},
        {"CR LF after the prompt: one empty line",
         &poc32_prompt,
         {"Password:", "\r\nx\r\n"},
         {{{"Password:"}, ""}, {{"", "x"}, ""}}},
        {"a prompt with its own CR: the LF of the next read is skipped",
         &poc32_prompt,
         {"Password:\r", "\nx\r\n"},
         {{{"Password:"}, ""}, {{"x"}, ""}}},
        {"only the rest at the end of a read counts",
         &poc32_prompt,
         {"Password: x\r\nPass"},
         {{{"Password: x"}, "Pass"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTelnetLineBuffer buffer;
        ASSERT_EQ(c.reads.size(), c.blocks.size());
        for (qsizetype i = 0; i < c.reads.size(); ++i) {
            const TTelnetBlock block = buffer.feed(c.reads[i], c.rule);
            EXPECT_EQ(block.lines, c.blocks[i].lines) << "read " << i;
            EXPECT_EQ(block.tail, c.blocks[i].tail) << "read " << i;
            EXPECT_EQ(buffer.pending(), c.blocks[i].tail.size()) << "read " << i;
        }
    }
}

// The POC32 client through its login: the prompt is answered once and handed on as a line of its
// own, so the first telegram after the login is a telegram, however the reads fall.
TEST(Poc32Prompt, FirstTelegramAfterTheLoginIsNeverGluedToThePrompt) {
    const QByteArray telegram = "01.02.2024 10:11:12\tb\tc\t1234567\te\t1\tEinsatz\r\n";
    struct Case {
        const char* name;
        QList<QByteArray> reads;
        QStringList firstFields; // Feld1 of each line handed on
        int answers;
        int telegrams;
    };
    const QList<Case> cases = {
        {"prompt alone", {"Password: "}, {"Password: "}, 1, 0},
        {"telegram directly after the login",
         {"Password: ", telegram},
         {"Password: ", "01.02.2024 10:11:12"},
         1,
         1},
        {"acceptance CR LF and telegram in one read",
         {"Password: ", "\r\n" + telegram},
         {"Password: ", "", "01.02.2024 10:11:12"},
         1,
         1},
        {"prompt split over two reads",
         {"Pass", "word: ", telegram},
         {"Password: ", "01.02.2024 10:11:12"},
         1,
         1},
        {"prompt after a greeting line",
         {"Welcome\r\nPassword:", telegram},
         {"Welcome", "Password:", "01.02.2024 10:11:12"},
         1,
         1},
        {"prompt with its own line end",
         {"Password:\r\n", telegram},
         {"Password:", "01.02.2024 10:11:12"},
         1,
         1},
        {"a new prompt after a wrong password",
         {"Password: ", "\r\nPassword: "},
         {"Password: ", "", "Password: "},
         2,
         0},
        {"prompt followed by a line in the same read",
         {"Password:\r\n" + telegram},
         {"Password:", "01.02.2024 10:11:12"},
         0,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Poc32Probe p("ab");
        for (const QByteArray& read : c.reads)
            p.feed(read);
        QStringList first;
        for (const QStringList& line : p.lines())
            first << line.at(0);
        EXPECT_EQ(first, c.firstFields);
        EXPECT_EQ(p.answers().size(), 3 * c.answers); // "a", "b" and CR per answer
        EXPECT_EQ(p.telegrams,
                  QList<TDecoderTelegram>(
                      c.telegrams, TPocsagTelegram{"1234567", "1", "Einsatz", p.context.now(), asPOC32}));
        // the prompt and the empty line are no telegrams and leave no warning
        EXPECT_TRUE(p.context.log().filter("!! ").isEmpty()) << p.context.log().join('\n').toStdString();
    }
}

TEST(MonitordLines, ColonSeparatedFields) {
    Recorder r;
    TMonitordTelnetThread client(r.context, "127.0.0.1", 1, 0, "", "");
    r.watch(client);
    client.ParseData(MONITORD,
                     "320:1700000000:0:1234567:1:48616C6C6F\r\n310:1700000001:0:12345678:A:1:1:0:4142:\r\n");
    const QList<QStringList> lines = r.fields("monitord: ");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], padded({"320", "1700000000", "0", "1234567", "1", "48616C6C6F"}, 9));
    EXPECT_EQ(lines[1], QStringList({"310", "1700000001", "0", "12345678", "A", "1", "1", "0", "4142"}));
    EXPECT_EQ(r.telegrams,
              QList<TDecoderTelegram>({TPocsagTelegram{"1234567", "1", "Hallo",
                                                       QDateTime::fromSecsSinceEpoch(1700000000), asMONITORD},
                                       TFmsTelegram{"12345678", "A", "AB", "1"}}));
}

// Every decoder kind goes through the one base: its row names the thread and the sender, its lines
// are cut at its separator, and the telegrams of every kind leave through the one signal, in the
// order of their lines, each with its read's ticket.
TEST(DecoderKinds, EveryKindHandsItsTelegramsOnThroughTheOneSignal) {
    const QDateTime now(QDate(2024, 2, 1), QTime(10, 11, 12));
    const QDateTime unix_time = QDateTime::fromSecsSinceEpoch(1700000000);
    struct Case {
        const char* name;
        TTelnetSender sender;
        std::function<std::unique_ptr<TTelnetThread>(TPipelineContext&)> make;
        QByteArray block;
        QList<TDecoderTelegram> telegrams;
    };
    const QList<Case> cases = {
        {"FMS32Thread",
         FMS32,
         [](TPipelineContext& c) { return std::make_unique<TFMS32TelnetThread>(c, "127.0.0.1", 1, 0); },
         "FMSTlg\t12345678\ta\tb\tc\td\t3\tx\t0\r\nZVEI\t25832\t1\t2\r\nPOC\t1234567\t2\tText\r\n",
         {TFmsTelegram{"12345678", "3", "", "0"}, TZveiTelegram{"25832", "0", "1-2", asFMS32},
          TPocsagTelegram{"1234567", "1", "Text", now, asFMS32}}},
        {"POC32Thread",
         POC32,
         [](TPipelineContext& c) { return std::make_unique<TPOC32TelnetThread>(c, "127.0.0.1", 1, 0, "x"); },
         "01.02.2024 10:11:12\tb\tc\t1234567\te\t1\tEinsatz\r\n",
         {TPocsagTelegram{"1234567", "1", "Einsatz", now, asPOC32}}},
        {"MONITORDThread",
         MONITORD,
         [](TPipelineContext& c) {
             return std::make_unique<TMonitordTelnetThread>(c, "127.0.0.1", 1, 0, "", "");
         },
         "300:1700000000:0:25832:1:\r\n310:1700000000:0:12345678:3:1:0:0:\r\n"
         "320:1700000000:0:1234567:1:48616C6C6F\r\n",
         {TZveiTelegram{"25832", "1", "0", asMONITORD}, TFmsTelegram{"12345678", "3", "", "0"},
          TPocsagTelegram{"1234567", "1", "Hallo", unix_time, asMONITORD}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TelegramRecorder r;
        r.context.set_now(now);
        const std::unique_ptr<TTelnetThread> client = c.make(r.context);
        client->setStart_wait_time(0);
        EXPECT_EQ(client->name(), c.name);
        EXPECT_EQ(client->TelnetServer(), c.sender);
        r.context.open_journal(); // a new spool: its rows count from 1
        std::vector<qint64> tickets;
        QObject::connect(client.get(), &TTelnetThread::ExportTelegram,
                         [&tickets](const TDecoderTelegram&, const TJournalRef& read) {
                             tickets.push_back(journal_id(read));
                         });
        r.watch(*client);
        client->ParseData(c.sender, c.block);
        EXPECT_EQ(r.telegrams, c.telegrams);
        std::vector<qint64> expected(c.telegrams.size());
        std::iota(expected.begin(), expected.end(), 1);
        EXPECT_EQ(tickets, expected);
    }
}

TEST(StartWait, LinesDuringTheWaitAreDroppedWithALogLine) {
    Fms32Probe p;
    p.client.setStart_wait_time(600); // far from over however long the machine takes to get here
    p.feed("ZVEI\t12345\r\n");
    EXPECT_TRUE(p.lines().isEmpty());
    EXPECT_TRUE(p.telegrams.isEmpty());
    ASSERT_EQ(p.log.filter("Startzeit [").size(), 1);
    EXPECT_TRUE(p.log.filter("Startzeit [").first().endsWith("] noch nicht erreicht!"));
    p.client.setStart_wait_time(0);
    p.feed("ZVEI\t12345\r\n");
    EXPECT_EQ(p.lines().size(), 1);
    EXPECT_EQ(p.telegrams, QList<TDecoderTelegram>({TZveiTelegram{"12345", "0", "-", asFMS32}}));
}

TEST(LineLimit, RestWithoutLineEndIsBoundedAndDropped) {
    Poc32Probe p;
    p.feed(QByteArray(70 * 1024, 'x'));
    EXPECT_EQ(p.log.filter("!! line without line end dropped").size(), 1);
    p.feed("tail\r\n");
    ASSERT_EQ(p.lines().size(), 1);
    EXPECT_LT(p.lines()[0].at(0).size(), 64 * 1024 + 10);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
