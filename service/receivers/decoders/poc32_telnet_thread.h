#pragma once
// Client of the POC32 decoder program: TAB-separated lines of seven fields, read by poc32_telegram
// (poc32_format.h) into POCSAG telegrams. A line that holds "Password:" at the end of a block is
// answered with the stored password and CR, once per prompt, also when the prompt has no line end.

#include "service/receivers/decoders/telnet_thread.h"

#include <array>

class TPOC32TelnetThread : public TTelnetThread {
    Q_OBJECT
public:
    static constexpr int FieldCount = 7;

    // `TimeOut` is not used (the connect time-out is ConnectTimeout).
    TPOC32TelnetThread(TPipelineContext& context, const QString& Host, int Port, int TimeOut,
                       const QString& Password, QObject* parent = nullptr);

    // One line's fields read with the POC32 format as of the context's clock, [poc32] ttl and
    // debug level.
    static TDecoderResult telegram(const TPipelineContext& context, const QStringList& Feld);

protected:
    QChar fieldSeparator() const override { return u'\t'; }
    void clearFields() override;
    void assignFields(const QStringList& fields) override;
    void ExportLine() override;
    void blockParsed(const QString& lastLine, bool lastLineContinued) override;

private:
    void sendPassword();

    QString FPassword;
    std::array<QString, FieldCount> FFeld;
    bool m_promptAnswered = false; // the current last line's prompt has been answered
};
