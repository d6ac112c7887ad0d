#pragma once
// Lost frames of a capture, told apart from frames that are only late. The frames delivered are
// the sound card's own clock; they are compared with a monotonic clock over a sliding window
// (10 s by default), so a card whose clock runs a little slow or fast (100 ppm is 1 ms in 10 s)
// and a step of the wall clock never count as a loss.
//
// Frames are lost when, over the window, more than the tolerance (0.5 s by default) is missing
// at two checks in a row, with frames arriving in between and the shortfall not shrinking by more
// than the tolerance. A capture that is late and delivers its backlog at once catches up; one
// that stalls delivers nothing: neither is a loss. After a loss the count starts afresh, so the
// same frames are reported once.
//
// Pure: the caller feeds the frames and the time of each check (its supervision, every 500 ms).

#include <QtGlobal>
#include <deque>
#include <optional>

class TFrameLoss {
public:
    static constexpr qint64 default_window_ms = 10'000;
    static constexpr qint64 default_tolerance_ms = 500;

    explicit TFrameLoss(qint64 window_ms = default_window_ms, qint64 tolerance_ms = default_tolerance_ms);

    // Counts afresh at `rate` frames per second (a new capture, a new format).
    void restart(int rate);
    int rate() const { return rate_; }
    // Frames the capture delivered.
    void add(qint64 frames) { frames_ += frames; }
    // One check at `now_ms` of the monotonic clock: true when frames were lost since the window
    // began.
    bool check(qint64 now_ms);

private:
    struct Mark {
        qint64 at_ms;
        qint64 frames; // delivered by then
    };
    struct Suspect {
        Mark base;
        qint64 shortfall;
    };
    qint64 shortfall(const Mark& since, qint64 now_ms) const;

    qint64 window_ms_;
    qint64 tolerance_ms_;
    int rate_ = 0;
    qint64 frames_ = 0;
    std::deque<Mark> marks_;         // one per check; the first at or before the window's start
    std::optional<Suspect> suspect_; // the shortfall of the last check, when above the tolerance
};
