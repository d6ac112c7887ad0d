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

void TReceiverList::stop_places(TStopPlace first, TStopPlace last, const LogFn& log,
                                const CheckpointFn& checkpoint) {
    for (int p = static_cast<int>(first); p <= static_cast<int>(last); ++p) {
        const auto place = static_cast<TStopPlace>(p);
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (it->place != place) {
                ++it;
                continue;
            }
            log(QStringLiteral("beende ") + it->receiver->name());
            it->receiver->stop();
            it = entries_.erase(it);
        }
        if (const int n = checkpoint_after(place))
            checkpoint(n);
    }
}
