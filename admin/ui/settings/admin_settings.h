#pragma once
// Every setting of the administration program from konfig.ini: the shared records of the sections
// that the alarm service reads too, and the program's own keys. It reads the file through the key
// table with its own defaults and is the file's only writer: write() sets the keys it writes and
// leaves every other key, comment and line of the file as it stands.

#include "common/settings/settings_records.h"

#include <QString>
#include <QStringList>
#include <array>

class IniFile;
class TIniEditor;

class TAdminSettings {
public:
    TDbSettings db;
    TLoggingSettings logging;
    TDebugSettings debug;
    QString backup_dir;           // [backup] dir
    QString fernwartung_programm; // [fernwartung] programm (read only, never written)
    TUpdateSettings update;
    THttpServerSettings httpserver;
    TTrafficSettings traffic;
    TAlarmSettings alarm;
    TExpressAlarmSettings expressalarm;
    TProxySettings proxy;
    TDecoderLinkSettings fms32;
    TDecoderLinkSettings monitord;
    TPoc32Settings poc32;
    TTetraSettings tetra;
    bool cult_show = false; // [cult] show
    std::array<TCultSettings, 3> cult;
    TQualifySettings qualify;
    TShowSwitchSettings iow;
    TShowSwitchSettings eventqualify;
    TTelnetSettings telnet;
    TIpcSettings ipc;
    THttpTriggerSettings httptrigger;
    TSwitchSettings filter;
    TSwitchSettings delay;
    TSoundcardsSettings soundcards;
    TWebSocketSettings websocket;
    TShowSwitchSettings timer;
    TPocsagSettings pocsag;
    TGsmSettings gsm;
    TRtsSettings rts;
    TMelderSettings melder;
    std::array<TMelderIPData, 6> melderip;
    bool battery_show = false; // [battery] show
    std::array<TLardisIniData, 2> lardis;
    TTetraControlSettings tetracontrol;
    TMulticastSettings multicast;
    TShowSwitchSettings texterkennung;
    TMessageProxySettings message_proxy_monitord;
    TMqttData mqtt;

    // Reads every key of the program; program_dir with its trailing '/'. A value that does not
    // convert takes the default and adds one "!! " line to warnings (when given).
    void read(const IniFile& ini, const QString& program_dir, QStringList* warnings = nullptr);
    // Sets every key the program writes, in its order.
    void write(TIniEditor& ini) const;
    // The keys that write() would set to a number outside the bounds of the key, one line each
    // naming the key, the value and the bounds; a save refuses them rather than let a reader
    // replace them.
    QStringList out_of_range() const;
};
