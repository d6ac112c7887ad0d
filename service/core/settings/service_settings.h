#pragma once
// Every setting of the alarm service, read from konfig.ini by ini_read_konfig: one record per
// section, named after it; the records of the sections that the administration program reads too
// are shared (common/settings/), the others are the service's own. A filled TServiceSettings is never changed
// afterwards: the service publishes it as an immutable snapshot, so that a reload never shows a reader a
// half-replaced value.

#include "common/settings/settings_records.h"
#include "service/core/settings/service_records.h"

#include <QString>
#include <array>

struct TServiceSettings {
    TDbSettings db;
    TLoggingSettings logging;
    TUpdateSettings update;
    THttpServerSettings httpserver;
    TTrafficSettings traffic;
    TAlarmSettings alarm;
    TProxySettings proxy;
    TDecoderLinkSettings fms32;
    TDecoderLinkSettings monitord;
    TPoc32Settings poc32;
    std::array<TCultSettings, 3> cult;
    TTetraSettings tetra;
    TExpressAlarmSettings expressalarm;
    TQualifySettings qualify;
    TShowSwitchSettings eventqualify;
    TShowSwitchSettings iow;
    TTelnetSettings telnet;
    TIpcSettings ipc;
    TGsmSettings gsm;
    TPocsagSettings pocsag;
    TFmsSettings fms;
    TSwitchSettings filter;
    TMelderSettings melder;
    std::array<TMelderIPData, 6> melderip;
    std::array<TLardisIniData, 2> lardis;
    TTetraControlSettings tetracontrol;
    TMqttData mqtt;
    TMulticastSettings multicast;
    THttpTriggerSettings httptrigger;
    TFolderWatchSettings folderwatch;
    TWartungSettings wartung;
    TSoundcardsSettings soundcards;
    TWebSocketSettings websocket;
    TShowSwitchSettings timer;
    TShowSwitchSettings texterkennung;
    TRtsSettings rts;
    TDecoderCheckSettings decodercheck;
    TSwitchSettings send_error_reports;
    TMessageProxySettings message_proxy_monitord;
    TSwitchSettings wus_check;
    TDebugSettings debug;

    // Numbers held as text, converted where they are used: a text that is no number gives the
    // fallback of its key in the konfig.ini table.
    int http_delay() const;                  // [traffic] delay, fallback 0
    int http_retries() const;                // [traffic] retries, fallback 3
    int http_retry_seconds() const;          // [traffic] retry_seconds, fallback 30
    int http_spool_max_age() const;          // [traffic] spool_max_age in seconds, fallback 600
    int alarm_doppel_timeout() const;        // [alarm] doppel_timeout, fallback 20: double tests stay on
    int httpserver_port() const;             // fallback 81
    int fms32_port() const;                  // fallback 9300
    int monitord_port() const;               // fallback 9333
    int poc32_port() const;                  // fallback 8000
    int cult_port(int n) const;              // n = 1 .. 3, fallback 6000
    int telnet_port() const;                 // fallback 9000
    int message_proxy_monitord_port() const; // fallback 9333

    // The database file: [db] dir followed directly by [db] name.
    QString db_file() const { return db.dir + db.name; }
};
