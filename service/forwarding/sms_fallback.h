#pragma once
// The SMS fallback of a group alarm that could not be delivered (main thread): the text goes to
// the [gsm] number through the GSM modem when the modem is switched on.

#include <QString>
#include <functional>

class TPipelineContext;

class TSmsFallback {
public:
    // Hands an SMS to the GSM modem; false when none was taken.
    using Sender = std::function<bool(const QString& number, const QString& text)>;

    TSmsFallback(TPipelineContext& ctx, Sender send) : ctx_(ctx), send_(std::move(send)) {}

    void workSendSMS(const QString& text);

private:
    TPipelineContext& ctx_;
    Sender send_;
};
