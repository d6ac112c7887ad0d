#include "service/receivers/decoders/poc32_telnet_thread.h"

#include "service/core/pipeline_context.h"
#include "service/receivers/decoders/poc32_format.h"

TPOC32TelnetThread::TPOC32TelnetThread(TPipelineContext& context, const QString& Host, int Port,
                                       int /*TimeOut*/, const QString& Password, QObject* parent)
    : TTelnetThread(context, Kind, Host, Port, parent), FPassword(Password) {}

TDecoderResult TPOC32TelnetThread::telegram(const TPipelineContext& context, const QStringList& Feld) {
    return poc32_telegram(Feld, context.now(), context.settings()->poc32.ttl, context.debug_level());
}

TPromptRule TPOC32TelnetThread::promptRule() const {
    return &poc32_prompt;
}

void TPOC32TelnetThread::blockParsed(const QString& lastLine) {
    // A prompt without a line end has ended its line (the prompt rule), so the bytes after it start a
    // new line: each prompt is the last line of exactly one block and is answered once.
    if (poc32_prompt(lastLine))
        sendPassword();
}

void TPOC32TelnetThread::sendPassword() {
    for (const QChar c : FPassword) {
        if (!sendData(QByteArray(1, char(c.unicode() & 0xFF))))
            log(QStringLiteral("ERROR!:") + c);
    }
    if (!sendData(QByteArray(1, '\r')))
        log(QStringLiteral("ERROR!:#13"));
}
