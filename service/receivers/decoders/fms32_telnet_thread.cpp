/*
 * Plugs the FMS32 format into the shared decoder connection: the kind word is tracked across
 * lines, and each line's fields are read with the context's clock.
 */
#include "service/receivers/decoders/fms32_telnet_thread.h"

#include "service/core/pipeline_context.h"
#include "service/receivers/decoders/fms32_format.h"

TFMS32TelnetThread::TFMS32TelnetThread(TPipelineContext& context, const QString& Host, int Port,
                                       int /*TimeOut*/, QObject* parent)
    : TTelnetThread(context, Kind, Host, Port, parent) {}

TDecoderResult TFMS32TelnetThread::telegram(const TPipelineContext& context, TFMS32Kommando Kommando,
                                            const QStringList& Feld) {
    return fms32_telegram(Kommando, Feld, context.now());
}

QStringList TFMS32TelnetThread::lineFields(const QStringList& fields) {
    if (fields.isEmpty())
        return fields;
    // A first field that names no kind keeps the previous line's kind, which starts as FMSTlg.
    FKommando = fms32_kommando(fields.first(), FKommando);
    return fields.size() == 1 ? fields : fields.mid(1);
}
