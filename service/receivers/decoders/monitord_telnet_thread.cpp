#include "service/receivers/decoders/monitord_telnet_thread.h"

TMonitordTelnetThread::TMonitordTelnetThread(const QString& Host, int Port, int /*TimeOut*/,
                                             const QString& Username, const QString& Password,
                                             QObject* parent)
    : TTelnetThread(MONITORD, Host, Port, parent), FUsername(Username), FPassword(Password) {}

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
    emit MonitordExportData(QStringList(FFeld.begin(), FFeld.end()));
}
