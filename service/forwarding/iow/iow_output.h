#pragma once
// Output switching: the active `api_iow_out` links of a matched source row, each handed to the
// running IO-Warrior receiver, which switches the output for its hold time.

#include "service/core/queues/queue_objects.h"

#include <QString>

#include <functional>
#include <mutex>

class TPipelineContext;

class TIowOutput {
public:
    // Arms one output: serial number, port, pin, hold time in seconds, inverted.
    using TOutputEvent = std::function<void(const QString&, int, int, int, bool)>;

    explicit TIowOutput(TPipelineContext& ctx) : ctx_(ctx) {}

    // The running receiver's OutputEvent, or empty while none runs.
    void set_output_event(TOutputEvent fn);
    // Arms through the running receiver; false when none runs.
    bool output_event(const QString& serialnumber, int port, int device, int holdtime, bool inverted);

    // The dispatcher's step (main thread).
    bool alarm_iow_out_to_api(const TIOW_Out_QueueObject& item);

private:
    TPipelineContext& ctx_;
    std::mutex mutex_;
    TOutputEvent output_event_;
};

// Reads an output's "p.d": port and pin as the first and third characters, each one digit. False
// when the text is shorter or either is no digit.
bool parse_iow_port(const QString& text, int& port, int& device);
