// The lost-frames rule on its own: a capture simulated in 100 ms ticks of a monotonic clock the
// test moves, checked every 500 ms as the recorder's supervision does.
#include "common/audio/frame_loss.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr qint64 kHour = 3600 * 1000;

enum class Frames {
    Deliver, // delivered (the held ones with them), every `chunk_ticks` ticks
    Hold,    // late: delivered with the next Deliver
    Lose     // never delivered
};

struct Segment {
    qint64 ms;
    Frames frames = Frames::Deliver;
    double ppm = 0; // the card's clock against the monotonic one (negative: slow)
    int chunk_ticks = 1;
};

// The number of losses the rule reports for the capture.
int losses(int rate, const std::vector<Segment>& segments) {
    TFrameLoss loss;
    loss.restart(rate);
    qint64 monotonic_ms = 7'000'000;
    double due = 0;
    qint64 held = 0;
    int tick = 0;
    int reported = 0;
    for (const Segment& s : segments) {
        for (qint64 t = 0; t < s.ms; t += 100) {
            monotonic_ms += 100;
            ++tick;
            due += rate * 0.1 * (1 + s.ppm * 1e-6);
            const auto whole = qint64(due);
            due -= double(whole);
            if (s.frames != Frames::Lose)
                held += whole;
            if (s.frames == Frames::Deliver && tick % s.chunk_ticks == 0) {
                loss.add(held);
                held = 0;
            }
            if (tick % 5 == 0 && loss.check(monotonic_ms))
                ++reported;
        }
    }
    return reported;
}

struct Case {
    const char* name;
    std::vector<Segment> segments;
    int losses;
};

} // namespace

TEST(FrameLoss, OnlyFramesThatNeverCameAreALoss) {
    const Case cases[] = {
        {"card 100 ppm slow for 6 h", {{6 * kHour, Frames::Deliver, -100}}, 0},
        {"card 100 ppm fast for 6 h", {{6 * kHour, Frames::Deliver, 100}}, 0},
        {"card 100 ppm slow, then 1 s lost",
         {{kHour, Frames::Deliver, -100}, {1000, Frames::Lose, -100}, {5000, Frames::Deliver, -100}},
         1},
        {"0.4 s lost: within the tolerance", {{20000}, {400, Frames::Lose}, {20000}}, 0},
        {"0.7 s lost", {{20000}, {700, Frames::Lose}, {20000}}, 1},
        {"late by 3 s, then the backlog at once", {{20000}, {3000, Frames::Hold}, {20000}}, 0},
        {"delivered in bursts of 2 s", {{60000, Frames::Deliver, 0, 20}}, 0},
        {"stalled for a minute: nothing while nothing comes", {{20000}, {60000, Frames::Lose}}, 0},
        {"stalled for 10 s, then on without them", {{20000}, {10000, Frames::Lose}, {20000}}, 1},
        {"two losses 30 s apart: each once",
         {{20000}, {2000, Frames::Lose}, {30000}, {2000, Frames::Lose}, {30000}},
         2},
    };
    for (const int rate : {8000, 22050, 48000})
        for (const Case& c : cases)
            EXPECT_EQ(losses(rate, c.segments), c.losses) << c.name << " at " << rate;
}
