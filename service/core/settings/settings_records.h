#pragma once
// Settings records of the repeated konfig.ini sections, copied into the receiver threads.

#include <QString>
#include <array>

// One TETRA radio.
struct TTetraData {
    bool aktiv = false;
    QString port;
    int speed = 0;
    QString alarmart;                  // "SDS" or "LIP"
    QString modus;                     // "aktiv" or "passiv"
    std::array<bool, 16> status_fzg{}; // status values 0 to F
    QString udh_end_string;
    QString ils;
    std::array<QString, 20> ctsp;
    int ctsp_interval = 0; // seconds
    bool hwflow_dtr = false;
    bool hwflow_rts = false;
    bool hwflow_dsr = false;
    bool hwflow_cts = false;
    bool swflow = false;
};

// One serial pager receiver.
struct TMelderData {
    bool aktiv = false;
    int speed = 0;
    QString port;
    QString identifier;
};

// One networked pager receiver.
struct TMelderIPData {
    bool aktiv = false;
    QString host;
    int port = 0;
    QString identifier;
};

// One LARDIS connection.
struct TLardisIniData {
    bool aktiv = false;
    QString host;
    int port = 0;
    bool history_aktiv = false;
    bool mail_aktiv = false;
    bool radiostatus_aktiv = false;
    std::array<QString, 10> ignore_line_startstring;
};

// The MQTT broker link.
struct TMqttData {
    bool aktiv = false;
    QString host;
    int port = 0;
    QString user;
    QString password;
    bool keepalive_aktiv = false;
    QString subscribe;
    QString subscribe2;
    QString subscribe3;
};
