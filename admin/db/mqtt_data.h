#pragma once

#include <QString>

// One mqtt row as the MQTT dialog edits it (not the settings record of the [mqtt] section). A new
// record has every number 0, every flag false and every text empty (each field has an initializer,
// so that a designated initializer may leave it out).
struct TmqttData {
    int id = 0;
    QString bezeichnung{};
    QString topic{};
    int typ = 0;        // TMqttTyp
    int comparetyp = 0; // TMqttOperand
    QString comparevalue{};
    QString regex{};
    bool aktiv = false;
    QString parameter{};
    int check_interval = 0;  // seconds
    int check_retrywait = 0; // seconds

    friend bool operator==(const TmqttData&, const TmqttData&) = default;
};
