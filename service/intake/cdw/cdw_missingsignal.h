#pragma once
// The service's answer to the decoder watchdog's missing signal: a line on the status page, an
// error report for every API key (when [send_error_reports] aktiv), then a restart of the
// computer ([decodercheck] reboot_system) or a stop and start of the decoder service "monitord".
// It runs in the watchdog's thread; its waits block only that thread. It never raises.

#include <QString>
#include <functional>

class TPipelineContext;

// How the handler reaches the services and the computer; the defaults ask systemd.
struct TDecoderServiceControl {
    std::function<bool(const QString& service)> running;
    std::function<void(const QString& service)> stop;
    std::function<void(const QString& service)> start;
    // WindowsShutDown with empty computer and message, time 0, force and reboot on.
    std::function<void()> reboot;
    std::function<void(int ms)> sleep_ms;

    static TDecoderServiceControl systemd(std::function<void(const QString&)> log);
};

class TCdwMissingSignal {
public:
    static constexpr const char* kDecoderService = "monitord";

    TCdwMissingSignal(TPipelineContext& ctx, std::function<QString()> osversion,
                      TDecoderServiceControl control)
        : ctx_(ctx), osversion_(std::move(osversion)), control_(std::move(control)) {}

    void cdw_missingsignal();

private:
    // Step 2: one error report per row of api_keys; true when any was queued.
    bool queue_error_reports();
    void restart_decoder_service();

    TPipelineContext& ctx_;
    std::function<QString()> osversion_;
    TDecoderServiceControl control_;
};
