#include "service/receivers/decoders/monitord_telnet_thread.h"

#include "service/receivers/decoders/monitord_format.h"

TMonitordTelnetThread::TMonitordTelnetThread(TPipelineContext& context, const QString& Host, int Port,
                                             int /*TimeOut*/, const QString& Username,
                                             const QString& Password, QObject* parent)
    : TTelnetThread(context, MONITORD, Host, Port, parent), FUsername(Username), FPassword(Password) {}

void TMonitordTelnetThread::clearFields() {
    for (QString& f : FFeld)
        f.clear();
}

void TMonitordTelnetThread::assignFields(const QStringList& fields) {
    for (qsizetype i = 0; i < fields.size() && i < FieldCount; ++i)
        FFeld[i] = fields.at(i);
}

void TMonitordTelnetThread::ExportLine() {
    if (!startWaitOver())
        return;
    exportResult(monitord_telegram(QStringList(FFeld.begin(), FFeld.end())));
}
