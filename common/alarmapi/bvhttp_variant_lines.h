#pragma once
// The lines in which the two programs' alarm-API clients differ.

#include "common/http/bvhttp_variant.h"

#include <QString>

#include <functional>

struct TCurlPostResult;

// The administration program's lines about one attempt's transfer: at debug level above 5 what
// its HTTP client did ("NetHTTPClientNeedClientCertificate" when the server asked for a client
// certificate, "NetHTTPClientValidateServerCertificate Name:<name> Ablauf: <expiry>" for the
// certificate of a new connection, "NetHTTPClientAuthEvent" on a 401 or 407, then send, receive
// and completion); always, when no reply arrived at all, "!!! NetHTTPClientRequestError:" with
// the error and "!! NetHTTP, kein Ergebnis", and when a reply began but did not come whole,
// "!!! NetHTTPClientRequestException:" with the error. The service's client writes none of them.
void log_transfer_lines(TBVHTTP_Variant variant, int debug_level, const TCurlPostResult& result,
                        const std::function<void(const QString&)>& log);

// A failure of the whole send: "Fehler DoHTTPsend:[...]" or "!!! Exception DoHTTPsend:[...]".
QString send_failure_line(TBVHTTP_Variant variant, const QString& message);
// A failing SendSMS handler: "Fehler:[...]" or "!!! Exception:[...]".
QString sms_handler_failure_line(TBVHTTP_Variant variant, const QString& message);
// Any other failure of the SMS fallback: "Fehler:[...]" or "!!! Exception DoHTTPsend2:[...]".
QString sms_step_failure_line(TBVHTTP_Variant variant, const QString& message);
// Whether an attempt asks for the server certificate's lines (the administration program's client
// at debug level above 5).
bool certificate_lines(TBVHTTP_Variant variant, int debug_level);
