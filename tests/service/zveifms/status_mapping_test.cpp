// Vehicle status values: the TETRA status mapping and the vehicle-status filter, each driven by
// the switches of konfig.ini.

#include "service/core/alarms/audio_file_list.h"
#include "service/forwarding/api_forwarding.h"
#include "service/intake/fms/fms_intake.h"
#include "service/intake/fms/tetra_status.h"
#include "service/intake/status_filter.h"
#include "tests/support/fake_pipeline_context.h"
#include "tests/support/qt_print.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

std::array<bool, 16> all_on() {
    std::array<bool, 16> fzg{};
    fzg.fill(true);
    return fzg;
}

TEST(TetraStatus, EveryValueOfTheTableWithAllSwitchesOn) {
    struct Case {
        const char* value;
        const char* digit;
    };
    const Case cases[] = {
        {"8003", "1"},
        {"8004", "2"},
        {"8005", "3"},
        {"8006", "4"},
        {"8007", "5"},
        {"8008", "6"},
        {"8009", "7"},
        {"800A", "8"},
        {"800B", "9"},
        {"32770", "0"},
        {"32771", "1"},
        {"32772", "2"},
        {"32773", "3"},
        {"32774", "4"},
        {"32775", "5"},
        {"32776", "6"},
        {"32777", "7"},
        {"32778", "8"},
        {"32779", "9"},
        {"Status 4", "4"},
        // the last "Status <digit>" in the order 0 … 9 wins, wherever it stands in the text
        {"Status 7 then Status 2", "7"},
        {"xx Status 0 yy", "0"},
        // no rule gives a digit
        {"8002", ""},
        {"800C", ""},
        {"800a", ""},
        {"32769", ""},
        {"32780", ""},
        {"", ""},
        {"Status", ""},
        {"status 3", ""},
        {"3", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tetrastatus2FMSstatus(QString::fromLatin1(c.value), all_on()), QString::fromLatin1(c.digit))
            << c.value;
}

TEST(TetraStatus, ADigitWhoseSwitchIsOffGivesNothing) {
    auto fzg = all_on();
    fzg[1] = false;
    fzg[7] = false;
    EXPECT_EQ(tetrastatus2FMSstatus("8003", fzg), "");
    EXPECT_EQ(tetrastatus2FMSstatus("32771", fzg), "");
    EXPECT_EQ(tetrastatus2FMSstatus("8009", fzg), "");
    // a switched-off digit does not hide an earlier one in the text
    EXPECT_EQ(tetrastatus2FMSstatus("Status 3 Status 7", fzg), "3");
    EXPECT_EQ(tetrastatus2FMSstatus("8004", fzg), "2");
}

TEST(TetraStatus, ServiceUsesTheFirstRadiosSwitchesAndLogsToTheTetraChannel) {
    // Defaults: 0, 5 and 9 off; the first radio's section turns 5 on and 1 off.
    FakePipelineContext ctx("[tetra]\nfzg_5=1\nfzg_1=0\n");
    TAudioFileList audio_files;
    TApiForwarding forwarding(ctx, audio_files);
    TFmsIntake fms(ctx, forwarding);
    EXPECT_EQ(fms.tetrastatus2FMSstatus("8007"), "5");
    EXPECT_EQ(fms.tetrastatus2FMSstatus("8003"), "");
    EXPECT_EQ(fms.tetrastatus2FMSstatus("32770"), ""); // fzg_0 off by default
    EXPECT_EQ(fms.tetrastatus2FMSstatus("8004"), "2");
    EXPECT_EQ(ctx.lines_equal("TETRA: tetrastatus2FMSstatus [8007]=>[5]"), 1);
    EXPECT_EQ(ctx.lines_equal("TETRA: tetrastatus2FMSstatus [8003]=>[]"), 1);
}

TEST(StatusFilter, PassesExactlyTheSwitchedDigits) {
    FakePipelineContext ctx;
    struct Case {
        const char* konfig;
        const char* status;
        bool passes;
    };
    const Case cases[] = {
        // defaults: 1, 2, 3, 4, 6, 7, 8 pass; 0, 5, 9 do not
        {"", "0", false},
        {"", "1", true},
        {"", "2", true},
        {"", "3", true},
        {"", "4", true},
        {"", "5", false},
        {"", "6", true},
        {"", "7", true},
        {"", "8", true},
        {"", "9", false},
        // letters, several characters and the empty text never pass, whatever the switches
        {"[fms]\nfzg_a=1\nfzg_A=1\n", "A", false},
        {"", "F", false},
        {"", "", false},
        {"", "10", false},
        {"", " 1", false},
        {"", "1 ", false},
        // the switches of [fms] decide
        {"[fms]\nfzg_5=1\n", "5", true},
        {"[fms]\nfzg_0=1\n", "0", true},
        {"[fms]\nfzg_3=0\n", "3", false},
        // the switches of [tetra] are not those of the filter
        {"[tetra]\nfzg_5=1\n", "5", false},
    };
    for (const Case& c : cases) {
        ctx.set_konfig(QString::fromLatin1(c.konfig));
        EXPECT_EQ(status_passes(QString::fromLatin1(c.status), ctx.settings()->fms.status_fzg), c.passes)
            << "status [" << c.status << "] konfig [" << c.konfig << "]";
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
