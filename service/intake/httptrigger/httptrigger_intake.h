#pragma once
// The HTTP-trigger steps of the alarm pipeline: each token "port" + two digits that the trigger
// server found is looked up in table `httptrigger`; each active row raises its linked alarms at
// once, in the server's thread (no queue, no double test, no action list). A row with a check
// interval is a test trigger: it raises nothing and only refreshes its supervision.

#include <QString>
#include <functional>

class TAlarmForwarding;
class TPipelineContext;

class THttpTriggerIntake {
public:
    // The supervision's refresh of a test row (checkevent_update for dsHTTPTRIGGER and its ID).
    using CheckeventUpdate = std::function<void(int httptriggerid)>;

    // Each matched row goes out through forwarding.alarm_httptrigger_to_api.
    THttpTriggerIntake(TPipelineContext& ctx, TAlarmForwarding& forwarding)
        : ctx_(ctx), forwarding_(forwarding) {}

    // Set by the supervision when it runs; without it a test row is only logged.
    void set_checkevent_update(CheckeventUpdate update) { checkevent_update_ = std::move(update); }

    // The server's data event for one token. A failure is caught and logged as
    // "!!! httptriggerserver_dataevent [%s]"; false then, and when a forwarding failed.
    bool httptriggerserver_dataevent(const QString& token);
    bool alarm_httptrigger_add(const QString& number);
    // The active rows of that number, each forwarded; throws when the rows cannot be read.
    bool alarm_httptrigger_search(const QString& number);

private:
    TPipelineContext& ctx_;
    TAlarmForwarding& forwarding_;
    CheckeventUpdate checkevent_update_;
};
