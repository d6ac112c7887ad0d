#pragma once
// The test-alarm supervision: loads the supervised test rows of `pocsag`, `zvei` and
// `httptrigger` into the pipeline's CheckEventList at start, and every 5 s (the check timer, main
// thread) raises the alarm of each row whose test telegrams have stayed away longer than its
// check interval, at most once per retry wait. It also holds the periodic operating report
// (`qualify_search`). Times come from the pipeline's clock.

class TAlarmForwarding;
struct TCheckEventObject;
class TPipelineContext;

class TCheckEventSupervision {
public:
    TCheckEventSupervision(TPipelineContext& ctx, TAlarmForwarding& forwarding)
        : ctx_(ctx), forwarding_(forwarding) {}

    // The loaders, each guarded by its own "!!! get_checkevents_... [%s]" line.
    void get_checkevents_pocsag();
    void get_checkevents_zvei();
    void get_checkevents_httptrigger();
    // All three, in this order.
    void load_checkevents();

    // One pass of the check timer. A failure is logged "!!! tmr_checkeventTimer [%s]" and ends
    // the pass; the caller re-arms the timer whatever happened.
    void tmr_checkeventTimer();

    // The operating report: qualify_to_api for each active `qualify` row.
    void qualify_search();

private:
    void load(const char* table, int ds);
    void raise(const TCheckEventObject& entry);

    TPipelineContext& ctx_;
    TAlarmForwarding& forwarding_;
};
