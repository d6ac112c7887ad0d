#pragma once
// Client of the POC32 decoder program: TAB-separated lines of seven fields, read by poc32_telegram
// (poc32_format.h) into POCSAG telegrams. A line that holds "Password:" at the end of a block is
// answered with the stored password and CR. A prompt without a line end ends its line at once (the
// prompt rule poc32_prompt): it is handed on as a line and answered once, and what the program sends
// after the login starts a new line.

#include "service/receivers/decoders/telnet_thread.h"

class TPOC32TelnetThread : public TTelnetThread {
    Q_OBJECT
public:
    static constexpr TDecoderKind Kind{POC32, "POC32Thread", u'\t', 7};

    // `TimeOut` is not used (the connect time-out is that of the connection, 3000 ms).
    TPOC32TelnetThread(TPipelineContext& context, const QString& Host, int Port, int TimeOut,
                       const QString& Password, QObject* parent = nullptr);

    // One line's fields read with the POC32 format as of the context's clock, [poc32] ttl and
    // debug level.
    static TDecoderResult telegram(const TPipelineContext& context, const QStringList& Feld);

protected:
    TDecoderResult format(const QStringList& Feld) override { return telegram(m_context, Feld); }
    TPromptRule promptRule() const override;
    void blockParsed(const QString& lastLine) override;

private:
    void sendPassword();

    QString FPassword;
};
