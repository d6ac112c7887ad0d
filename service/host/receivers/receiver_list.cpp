/*
 * Keeps the owned receivers with their stop places and finds them by name. It ends them place by
 * place, handing each end to a caller-supplied stop_one so that the walk can run in another
 * thread.
 */
#include "service/host/receivers/receiver_list.h"

TReceiver& TReceiverList::add(TStopPlace place, std::unique_ptr<TReceiver> receiver) {
    entries_.push_back({place, std::move(receiver)});
    return *entries_.back().receiver;
}

TReceiver* TReceiverList::find(const QString& name) const {
    for (const Entry& e : entries_)
        if (e.receiver->name() == name)
            return e.receiver.get();
    return nullptr;
}

// A place without a checkpoint gives 0, which stop_places treats as none; for example, CULT gives
// 5.
int TReceiverList::checkpoint_after(TStopPlace place) {
    switch (place) {
    case TStopPlace::FMS32:
        return 2;
    case TStopPlace::MONITORD:
        return 3;
    case TStopPlace::POC32:
        return 4;
    case TStopPlace::CULT:
        return 5;
    case TStopPlace::HTTPTrigger:
        return 6;
    case TStopPlace::HTTPServer:
        return 7;
    case TStopPlace::GSM:
        return 8;
    case TStopPlace::Lardis:
        return 13;
    default:
        return 0;
    }
}

void TReceiverList::stop_places(TStopPlace first, TStopPlace last, const StopOneFn& stop_one,
                                const CheckpointFn& checkpoint) {
    for (int p = static_cast<int>(first); p <= static_cast<int>(last); ++p) {
        const auto place = static_cast<TStopPlace>(p);
        // Only `end` changes the list, and the walk waits for it: the index stays valid.
        for (std::size_t i = 0; i < entries_.size();) {
            // After a match, i is not advanced: end erases entry i, so the next receiver moves
            // into index i. This needs stop_one to run end before it returns.
            if (entries_[i].place != place) {
                ++i;
                continue;
            }
            stop_one(QStringLiteral("beende ") + entries_[i].receiver->name(), [this, i] {
                entries_[i].receiver->stop();
                entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
            });
        }
        // This runs even when the place held no receiver, and only when a checkpoint callback was
        // given.
        if (const int n = checkpoint_after(place); n && checkpoint)
            checkpoint(n);
    }
}

TReceiverList::StopOneFn TReceiverList::stop_here(const LogFn& log) {
    // The returned function holds its own copy of log. An empty log skips the line but still ends
    // the receiver.
    return [log](const QString& line, const std::function<void()>& end) {
        if (log)
            log(line);
        end();
    };
}
