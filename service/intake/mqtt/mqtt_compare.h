#pragma once
// The comparison of an MQTT payload with the stored value of an `mqtt` row: its value kind
// (`TYP`) and comparison (`COMPARETYP`) by their stored ids. Pure functions of outside text.

#include <QString>

enum TMqttTyp { mqttString = 1, mqttInteger = 2 };
enum TMqttOperand { mqttEqual = 1, mqttNotEqual, mqttGreater, mqttGreaterEqual, mqttLess, mqttLessEqual };
// The number of comparisons: mqttLessEqual stays the last (their names check their size).
inline constexpr int kMqttOperandCount = mqttLessEqual - mqttEqual + 1;

// The payload or stored value as a decimal integer: an optional sign and ASCII digits only,
// within 32 bits; anything else (blanks, hexadecimal, the empty text) counts as 0.
int mqtt_integer(const QString& text);

// "=", "!=", ">", ">=", "<", "<=" for the comparison ids 1 to 6; empty for any other.
QString mqtt_operand_name(int comparetyp);

// Whether the payload matches: strings are compared with "=" and "!=" only, letter case counts;
// integers with all six comparisons. Any other kind or comparison never matches.
bool mqtt_matches(int typ, int comparetyp, const QString& comparevalue, const QString& payload);
