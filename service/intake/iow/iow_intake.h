#pragma once
// IO-Warrior inputs: the device receiver's look-ups (hold time, inversion) from the pin settings
// read once at start, the hand-over of each input change, and the dispatcher's evaluation of a
// change against table `iow`: the input's alarm at once, or after its on-delay.

#include "service/core/queues/queue_objects.h"

#include <QString>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

class TAlarmForwarding;
class TPipelineContext;

// One pin setting: the rows of `iow` first (with their hold time), then those of `api_iow_out`.
struct TIOWdata {
    QString Seriennummer;
    QString Port; // "p.d"
    int Timeout = 10;
    bool Inverted = false;
};

class TIowIntake {
public:
    TIowIntake(TPipelineContext& ctx, TAlarmForwarding& forwarding) : ctx_(ctx), forwarding_(forwarding) {}

    // Fill IOWList before the device receiver starts; it is read-only afterwards.
    void iow_read_settings_in();
    void iow_read_settings_out();
    // The stop's release of the list.
    void free_list() { IOWList.clear(); }
    const std::vector<TIOWdata>& list() const { return IOWList; }

    // The device receiver's events and look-ups (the thread that polls the devices).
    void iow_dataevent(const QString& serialnumber, int port, int device, bool status_on);
    int iow_getholdtime(const QString& serialnumber, int port, int device);
    bool iow_getinverted(const QString& serialnumber, int port, int device);

    // The dispatcher's step for one input change (main thread); false when it failed.
    bool alarm_iow_in(const TIOW_In_QueueObject& item);
    // The delayed alarm of a row, a follow-on item of the input change `input`.
    void alarm_iow_in_ondelay_add(int id, int seconds, const TIOW_In_QueueObject& input);
    void alarm_iow_in_ondelay_delete(int id);

    // A replayed input change that switched an input on (the journal, at the start) waits for the
    // first report of its device: the input may have gone off while the service was down, and no
    // OFF comes for a pin that starts off. An ON of its input that the receiver reports meanwhile
    // (iow_dataevent) takes its place: the input raises its alarm once.
    void hold_replayed(TIOW_In_QueueObject item);
    // The inputs were read (level: whether an input is active now, nothing when it cannot be
    // read, as a pin whose device has not reported): each held change whose input is still on is
    // queued as before; the others raise nothing, each with a line. Any thread.
    using TInputLevel = std::function<std::optional<bool>(const QString& serialnumber, int port, int device)>;
    void inputs_read(const TInputLevel& level);

private:
    const TIOWdata* find(const QString& serialnumber, const QString& pin) const;
    // Lets go of the held replay of an input that the receiver has just reported on.
    void drop_replayed(const QString& serialnumber, int port, int device);

    TPipelineContext& ctx_;
    TAlarmForwarding& forwarding_;
    std::vector<TIOWdata> IOWList;
    std::mutex held_mutex_;
    std::vector<TIOW_In_QueueObject> held_; // replayed changes waiting for their device's report
};
