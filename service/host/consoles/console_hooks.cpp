// The telnet console's hooks into the pipeline.
#include "service/host/bvwinservice.h"
#include "service/host/consoles/service_console_host.h"
#include "service/intake/sds/sds_sample.h"

// "trigger tcptest": the built-in sample SDS, with empty service word, protocol and identities.
void TServiceConsoleHost::telnet_tcptest() {
    service_.Steps.SdsIntake.alarm_sds_add(QString(), QString(), QString(), QString(), QString(), QString(),
                                           tcptest_sample_sds(), asUnknown);
}

// "trigger <identifier> <text>": double test, alarm record, search of table telnet and its
// forwarding, all in this connection's thread. After the stop has begun a trigger raises nothing.
void TServiceConsoleHost::consoles_telnet_alarm(const QString& identifier, const QString& message) {
    if (!service_.pipeline_open())
        return;
    service_.Steps.TelnetIntake.alarm_telnet_add(identifier, message);
}

// "websocket <id>": as if a cloud event had named the port (in the console's connection thread).
void TServiceConsoleHost::update_websocket_identifier(const QString& identifier) {
    service_.Steps.CloudEvents.update_websocket_identifier(identifier);
}
