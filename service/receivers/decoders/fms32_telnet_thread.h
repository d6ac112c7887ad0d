#pragma once
// Client of the FMS32 decoder program: TAB-separated lines whose first field names the kind
// ("FMSTlg", "ZVEI", "POC"); Feld1 … Feld15 are the fields after it. fms32_telegram
// (fms32_format.h) reads them into FMS, ZVEI and POCSAG telegrams.

#include "service/receivers/decoders/telnet_thread.h"

#include <array>

class TFMS32TelnetThread : public TTelnetThread {
    Q_OBJECT
public:
    static constexpr int FieldCount = 15;

    // `TimeOut` is not used (the connect time-out is ConnectTimeout).
    TFMS32TelnetThread(TPipelineContext& context, const QString& Host, int Port, int TimeOut,
                       QObject* parent = nullptr);

    // One line's kind and fields read with the FMS32 format as of the context's clock.
    static TDecoderResult telegram(const TPipelineContext& context, TFMS32Kommando Kommando,
                                   const QStringList& Feld);

protected:
    QChar fieldSeparator() const override { return u'\t'; }
    void clearFields() override;
    void assignFields(const QStringList& fields) override;
    void ExportLine() override;

private:
    std::array<QString, FieldCount> FFeld;
    TFMS32Kommando FKommando = FMSTlg;
};
