// The recorder's rules: level of a stretch of samples, the threshold's edge, file names.
#include "common/audio/recording_rules.h"

#include <gtest/gtest.h>

#include <vector>

using namespace recording_rules;

// The level is the largest absolute sample as a whole percentage of 32767. An empty stretch is 0,
// -32768 counts as 100, 16384 gives 50, and 21954 is just over 67 per cent.
TEST(RecordingRules, LevelIsThePeakAsPercentOfFullScale) {
    struct Case {
        std::vector<qint16> samples;
        int level;
    };
    const Case cases[] = {
        {{}, 0},         {{0, 0, 0}, 0},      {{100, -32767, 5}, 100},
        {{-32768}, 100}, {{16384, -100}, 50}, {{0, -21954, 0}, 67},
    };
    for (const Case& c : cases)
        EXPECT_EQ(peak_level(c.samples.data(), qint64(c.samples.size())), c.level);
}

TEST(RecordingRules, ThresholdEdge) {
    struct Case {
        int gain, level;
        bool sound;
    };
    // The edges fit "sound when level × 60 reaches gain × 100". For gain 40, 67 × 60 = 4020
    // reaches 4000 but 66 × 60 = 3960 does not. At gain 0 even level 0 is sound.
    const Case cases[] = {{40, 66, false}, {40, 67, true},  {40, 100, true}, {25, 41, false},
                          {25, 42, true},  {60, 99, false}, {60, 100, true}, {0, 0, true}};
    for (const Case& c : cases)
        EXPECT_EQ(is_sound(c.level, c.gain), c.sound) << c.gain << " " << c.level;
}

TEST(RecordingRules, FileNames) {
    const QDateTime at(QDate(2026, 3, 7), QTime(14, 5, 9));
    // The level kind appends the start time as yyyy-MM-dd-hhmmss after a dash, and the dash goes
    // when the prefix is empty. On demand, the prefix alone is the name.
    EXPECT_EQ(file_name(rtONAUDIOPEGEL, "/rec/", "Soundkarte1", at),
              "/rec/Soundkarte1-2026-03-07-140509.wav");
    EXPECT_EQ(file_name(rtONAUDIOPEGEL, "/rec/", "", at), "/rec/2026-03-07-140509.wav");
    EXPECT_EQ(file_name(rtONDEMAND, "/rec/", "zvei-4-20260307140509123", at),
              "/rec/zvei-4-20260307140509123.wav");
}

TEST(RecordingRules, FreeSpaceMustExceedTheMinimum) {
    // Free space must be strictly greater than the minimum; equality is refused, even at 0 and 0.
    EXPECT_FALSE(space_available(5, 5));
    EXPECT_TRUE(space_available(6, 5));
    EXPECT_FALSE(space_available(0, 0));
}
