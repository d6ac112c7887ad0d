#pragma once
// The telnet source of the alarm pipeline: the console's "trigger" hands an identifier and a
// text, and everything runs at once in the console connection's thread (no queue): the double
// test and the alarm record under the alarm list's lock, then the search of table `telnet`,
// whose rows are forwarded at once. A row with a check interval is a test row: it raises nothing
// and only refreshes its supervision.

#include <QString>
#include <functional>

class TAlarmForwarding;
class TPipelineContext;

class TTelnetIntake {
public:
    // The supervision's refresh of a test row (checkevent_update for dsTELNET and its ID).
    using CheckeventUpdate = std::function<void(int telnetid)>;

    TTelnetIntake(TPipelineContext& ctx, TAlarmForwarding& forwarding) : ctx_(ctx), forwarding_(forwarding) {}

    // Set by the supervision when it runs; without it a test row is only logged.
    void set_checkevent_update(CheckeventUpdate update) { checkevent_update_ = std::move(update); }

    // Double test and alarm record as one step, then the search; a double logs and ends.
    void alarm_telnet_add(const QString& identifier, const QString& text);
    // The active rows of the identifier (matched as the column compares, no wildcard). A failure
    // is logged as "!!! alarm_telnet_search <message>"; false then.
    bool alarm_telnet_search(const QString& identifier, const QString& text);

private:
    void search(const QString& identifier, const QString& text);

    TPipelineContext& ctx_;
    TAlarmForwarding& forwarding_;
    CheckeventUpdate checkevent_update_;
};
