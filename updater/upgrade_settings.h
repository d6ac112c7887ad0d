#pragma once
// The updater's settings from konfig.ini, read with the updater's own defaults at the start and
// before every update cycle.

#include <QString>
#include <QStringList>

struct TUpgradeSettings {
    QString logging_dir;           // [logging] dir: read, not used (the log always goes to log/)
    bool debug_modus = false;      // [debug] modus: extra log lines
    int debug_level = 1;           // [debug] level: read, not used
    bool autoupdate_aktiv = false; // [update] aktiv: cycles run only when set
    int autoupdate_intervall = 12; // [update] intervall: hours between two ticks
    QString proxy_server;          // [proxy]: HTTP proxy when the server is set
    int proxy_port = 80;
    QString proxy_username;
    QString proxy_password;
    QString traffic_url; // [traffic] url: replaces the built-in update endpoint
};

// Reads <program_dir>konfig.ini (program_dir with its trailing '/'); a missing file gives the
// defaults. A number that does not convert takes its default and adds one "!! " line to warnings.
TUpgradeSettings read_upgrade_settings(const QString& program_dir, QStringList* warnings = nullptr);
