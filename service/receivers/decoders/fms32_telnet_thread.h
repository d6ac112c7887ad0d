#pragma once
// Client of the FMS32 decoder program: TAB-separated lines whose first field names the kind
// ("FMSTlg", "ZVEI", "POC"); Feld1 … Feld15 are the fields after it. fms32_telegram
// (fms32_format.h) reads them into FMS, ZVEI and POCSAG telegrams.

#include "service/receivers/decoders/telnet_thread.h"

class TFMS32TelnetThread : public TTelnetThread {
    Q_OBJECT
public:
    static constexpr TDecoderKind Kind{FMS32, "FMS32Thread", u'\t', 15};

    // `TimeOut` is not used (the connect time-out is that of the connection, 3000 ms).
    TFMS32TelnetThread(TPipelineContext& context, const QString& Host, int Port, int TimeOut,
                       QObject* parent = nullptr);

    // One line's kind and fields read with the FMS32 format as of the context's clock.
    static TDecoderResult telegram(const TPipelineContext& context, TFMS32Kommando Kommando,
                                   const QStringList& Feld);

protected:
    TDecoderResult format(const QStringList& Feld) override { return telegram(m_context, FKommando, Feld); }
    // The first field names the kind (fms32_kommando); the only field is Feld1, else the fields after
    // the first are.
    QStringList lineFields(const QStringList& fields) override;

private:
    TFMS32Kommando FKommando = FMSTlg;
};
