/*
 * Turns one multicast decoder message into a radio result. Every message is first logged with its
 * seven fields in brackets; service "13" then becomes a status telegram and every other service an
 * SDS telegram that keeps all seven fields, tagged asTETRA.
 */
#include "service/receivers/multicast/multicast_format.h"

TRadioResult multicastreceiver_dataevent(const QString& service, const QString& protocol,
                                         const QString& calling_identity,
                                         const QString& calling_identity_type, const QString& called_identity,
                                         const QString& called_identity_type, const QString& text) {
    TRadioResult r;
    const QString fields = QStringLiteral("[%1][%2][%3][%4][%5][%6][%7]")
                               .arg(service, protocol, calling_identity, calling_identity_type,
                                    called_identity, called_identity_type, text);
    r.log << QStringLiteral("MultiCastReceiver data: ") + fields;
    // The match is exact: a service "13" with calling identity "1234567" and text "3" gives the
    // telegram {"1234567","3"}, while " 13" or "013" takes the SDS path.
    if (service == u"13") {
        r.log << QStringLiteral("data FMS: ") + fields;
        r.telegram = TFmsIssiTelegram{calling_identity, text};
    } else {
        r.log << QStringLiteral("data SDS: ") + fields;
        r.telegram = TSdsTelegram{
            service, protocol, calling_identity, calling_identity_type, called_identity, called_identity_type,
            text,    asTETRA};
    }
    return r;
}
