#pragma once
// The service's receivers as one list of owned objects. Each is added with its place in the
// stop order; the stop walks the places in their fixed order, ends each receiver of a place
// ("beende <name>") and frees it, then writes the place's checkpoint. The receivers live in the
// main thread: they are added, found, ended and freed there. The stop's walk may run in the
// service thread, which hands each receiver's end to the main thread as its own call and waits
// for it in steps, reporting progress, so one slow receiver keeps the manager informed.

#include "service/core/receiver.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

// The places of the stop order, first to last. A place with a checkpoint ends with it.
enum class TStopPlace {
    FolderWatch,
    FMS32,    // checkpoint 2
    MONITORD, // checkpoint 3
    POC32,    // checkpoint 4
    CULT,     // checkpoint 5
    IOW,
    TETRA,
    TetraControl,
    MQTT,
    Multicast,
    HTTPTrigger, // checkpoint 6
    HTTPServer,  // checkpoint 7
    OnBattery,
    WindowsUpdateSearch,
    Proxy,
    GSM, // checkpoint 8
    // The second table of the stop, after the recorders.
    RTS,
    Melder,
    MelderIP,
    Lardis, // checkpoint 13
};

class TReceiverList {
public:
    using LogFn = std::function<void(const QString&)>;
    using CheckpointFn = std::function<void(int)>;
    // Runs `end` (ends and frees one receiver; it must run in the receivers' thread) after writing
    // `line`, and returns once it has run.
    using StopOneFn = std::function<void(const QString& line, const std::function<void()>& end)>;

    // Takes the receiver; it is started by the caller.
    TReceiver& add(TStopPlace place, std::unique_ptr<TReceiver> receiver);
    // The receiver of that name, or nullptr.
    TReceiver* find(const QString& name) const;
    bool empty() const { return entries_.empty(); }

    // Ends and frees every receiver of the first table in the stop order, each through stop_one
    // with "beende <name>", and calls checkpoint after each place that has one (also when the
    // place holds no receiver).
    void stop_all(const StopOneFn& stop_one, const CheckpointFn& checkpoint) {
        stop_places(TStopPlace::FolderWatch, TStopPlace::GSM, stop_one, checkpoint);
    }
    // The same for the places first to last.
    void stop_places(TStopPlace first, TStopPlace last, const StopOneFn& stop_one,
                     const CheckpointFn& checkpoint);
    // A stop_one for a walk in the receivers' own thread: logs the line and ends the receiver.
    static StopOneFn stop_here(const LogFn& log);

    // Ends and frees every receiver still held, in the stop order, without log lines: the service
    // object's end after a stop that did not finish (or never ran).
    void stop_remaining() { stop_places(TStopPlace::FolderWatch, TStopPlace::Lardis, stop_here({}), {}); }

    // The checkpoint written after a place, or 0.
    static int checkpoint_after(TStopPlace place);

private:
    struct Entry {
        TStopPlace place;
        std::unique_ptr<TReceiver> receiver;
    };
    std::vector<Entry> entries_;
};
