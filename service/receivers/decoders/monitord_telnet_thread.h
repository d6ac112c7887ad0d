#pragma once
// Client of the monitord decoder program: ":"-separated lines (Feld1 record type "300" ZVEI,
// "310" FMS, "320" POCSAG; Feld2 Unix time; Feld3 channel; texts in hexadecimal), read by
// monitord_telegram (monitord_format.h). No login is sent.

#include "service/receivers/decoders/telnet_thread.h"

class TMonitordTelnetThread : public TTelnetThread {
    Q_OBJECT
public:
    static constexpr TDecoderKind Kind{MONITORD, "MONITORDThread", u':', 9};

    // `TimeOut` is not used; user name and password are kept but never sent.
    TMonitordTelnetThread(TPipelineContext& context, const QString& Host, int Port, int TimeOut,
                          const QString& Username, const QString& Password, QObject* parent = nullptr);

protected:
    TDecoderResult format(const QStringList& Feld) override;

private:
    QString FUsername;
    QString FPassword;
};
