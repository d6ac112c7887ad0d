#include "service/receivers/decoders/fms32_telnet_thread.h"

#include "service/core/pipeline_context.h"
#include "service/receivers/decoders/fms32_format.h"

TFMS32TelnetThread::TFMS32TelnetThread(TPipelineContext& context, const QString& Host, int Port,
                                       int /*TimeOut*/, QObject* parent)
    : TTelnetThread(context, FMS32, Host, Port, parent) {}

TDecoderResult TFMS32TelnetThread::telegram(const TPipelineContext& context, TFMS32Kommando Kommando,
                                            const QStringList& Feld) {
    return fms32_telegram(Kommando, Feld, context.now());
}

void TFMS32TelnetThread::clearFields() {
    for (QString& f : FFeld)
        f.clear();
}

void TFMS32TelnetThread::assignFields(const QStringList& fields) {
    if (fields.isEmpty())
        return;
    const QString& first = fields.first();
    FKommando = fms32_kommando(first, FKommando);
    if (fields.size() == 1) {
        FFeld[0] = first;
        return;
    }
    for (qsizetype i = 1; i < fields.size() && i <= FieldCount; ++i)
        FFeld[i - 1] = fields.at(i);
}

void TFMS32TelnetThread::ExportLine() {
    if (!startWaitOver())
        return;
    exportResult(telegram(m_context, FKommando, QStringList(FFeld.begin(), FFeld.end())));
}
