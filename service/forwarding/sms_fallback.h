#pragma once
// The SMS fallback of a group alarm that could not be delivered (main thread): the text goes to
// the [gsm] number through the GSM modem when the modem is switched on. Without a modem that takes
// the SMS, the alarm has reached no one: one "!!!" line names it.

#include <QString>
#include <functional>

class TPipelineContext;

class TSmsFallback {
public:
    // Hands an SMS to the GSM modem; false when none was taken.
    using Sender = std::function<bool(const QString& number, const QString& text)>;

    TSmsFallback(TPipelineContext& ctx, Sender send) : ctx_(ctx), send_(std::move(send)) {}

    // alarm: how the line names the alarm that was not delivered (source, group, masked key).
    void workSendSMS(const QString& text, const QString& alarm = QString());

private:
    TPipelineContext& ctx_;
    Sender send_;
};
