#pragma once
// The SMS fallback of a group alarm that could not be delivered (main thread): the text goes to
// the [gsm] number through the GSM modem when the modem is switched on. Without a modem that takes
// the SMS, one "!!!" line names the alarm: not delivered, or, while later attempts follow, not yet
// delivered and tried again.

#include <QString>
#include <functional>

class TPipelineContext;

class TSmsFallback {
public:
    // Hands an SMS to the GSM modem; false when none was taken.
    using Sender = std::function<bool(const QString& number, const QString& text)>;

    TSmsFallback(TPipelineContext& ctx, Sender send) : ctx_(ctx), send_(std::move(send)) {}

    // alarm: how the line names the alarm that was not delivered (source, group, masked key);
    // later: the alarm is not given up, later attempts follow.
    void workSendSMS(const QString& text, const QString& alarm = QString(), bool later = false);

private:
    TPipelineContext& ctx_;
    Sender send_;
};
