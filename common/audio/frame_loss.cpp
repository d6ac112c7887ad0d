/*
 * Keeps one mark per check and measures the shortfall from the oldest mark in the window. A
 * shortfall above the tolerance becomes a suspect, which the next check with arriving frames
 * either confirms or clears.
 */
#include "common/audio/frame_loss.h"

TFrameLoss::TFrameLoss(qint64 window_ms, qint64 tolerance_ms)
    : window_ms_(window_ms), tolerance_ms_(tolerance_ms) {}

void TFrameLoss::restart(int rate) {
    rate_ = rate;
    frames_ = 0;
    marks_.clear();
    suspect_.reset();
}

qint64 TFrameLoss::shortfall(const Mark& since, qint64 now_ms) const {
    // This is the frames the elapsed time calls for minus those delivered. At 48000 Hz, 10000 ms
    // and 450000 frames since a mark give 480000 − 450000 = 30000, above the 24000-frame tolerance
    // of 500 ms.
    return (now_ms - since.at_ms) * rate_ / 1000 - (frames_ - since.frames);
}

bool TFrameLoss::check(qint64 now_ms) {
    if (rate_ <= 0)
        return false;
    if (marks_.empty()) {
        marks_.push_back({now_ms, frames_});
        return false;
    }
    const bool arriving = frames_ > marks_.back().frames;
    marks_.push_back({now_ms, frames_});
    // At least two marks remain, so the comparison spans a real interval even when checks are
    // further apart than the window.
    while (marks_.size() > 2 && marks_[1].at_ms <= now_ms - window_ms_)
        marks_.pop_front();
    if (!arriving) {
        suspect_.reset(); // stalled: nothing to tell yet
        return false;
    }
    const qint64 tolerance = qint64(rate_) * tolerance_ms_ / 1000;
    if (suspect_) {
        const qint64 still = shortfall(suspect_->base, now_ms);
        if (still > tolerance && still >= suspect_->shortfall - tolerance) {
            marks_ = {{now_ms, frames_}};
            suspect_.reset();
            return true;
        }
    }
    const qint64 now_short = shortfall(marks_.front(), now_ms);
    if (now_short > tolerance)
        suspect_ = Suspect{marks_.front(), now_short}; // maybe a late capture catching up: looked at again
    else
        suspect_.reset();
    return false;
}
