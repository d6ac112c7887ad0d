/*
 * Plugs the monitord format into the shared decoder connection, which stores the given user name
 * and password.
 */
#include "service/receivers/decoders/monitord_telnet_thread.h"

#include "service/receivers/decoders/monitord_format.h"

TMonitordTelnetThread::TMonitordTelnetThread(TPipelineContext& context, const QString& Host, int Port,
                                             int /*TimeOut*/, const QString& Username,
                                             const QString& Password, QObject* parent)
    : TTelnetThread(context, Kind, Host, Port, parent), FUsername(Username), FPassword(Password) {}

// Holds no state between lines, because each monitord line carries its kind in its own first
// field.
TDecoderResult TMonitordTelnetThread::format(const QStringList& Feld) {
    return monitord_telegram(Feld);
}
