#pragma once
// IO-Warrior inputs: the device receiver's look-ups (hold time, inversion) from the pin settings
// read once at start, the hand-over of each input change, and the dispatcher's evaluation of a
// change against table `iow`: the input's alarm at once, or after its on-delay.

#include <QString>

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
    bool alarm_iow_in(const QString& serialnumber, int port, bool status_on, int device);
    void alarm_iow_in_ondelay_add(int id, int seconds);
    void alarm_iow_in_ondelay_delete(int id);

private:
    const TIOWdata* find(const QString& serialnumber, const QString& pin) const;

    TPipelineContext& ctx_;
    TAlarmForwarding& forwarding_;
    std::vector<TIOWdata> IOWList;
};
