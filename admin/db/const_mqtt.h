#pragma once

#include <array>

// The vocabulary of the MQTT dialog's lists: the value types and the comparison operands of an
// mqtt row, as stored in TYP and COMPARETYP.
struct TMqttListEntry {
    int id;
    const char* name;
};

inline constexpr std::array<TMqttListEntry, 2> TMqttTyp{{{1, "String"}, {2, "Integer"}}};

inline constexpr std::array<TMqttListEntry, 6> TMqttOperand{
    {{1, "="}, {2, "!="}, {3, ">"}, {4, ">="}, {5, "<"}, {6, "<="}}};
