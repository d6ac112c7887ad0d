#pragma once

#include <cstdint>

// The kind of source a node of the overview tree belongs to. Its own order and meaning; never
// converted into the alarm service's TDataSource. Scoped, so that a file may include both: the
// enumerators share their names with TDataSource's.
enum class TInternDataSource : std::uint8_t {
    dsZVEI,        // 0
    dsPOCSAG,      // 1
    dsFMS,         // 2
    dsSDS,         // 3
    dsQUALIFY,     // 4
    dsIOW_INPUT,   // 5
    dsIOW_OUTPUT,  // 6: output links only
    dsTELNET,      // 7
    dsTIMER,       // 8
    dsWEBSOCKET,   // 9
    dsACTIONLIST,  // 10: action-list links only
    dsMELDER,      // 11
    dsBATTERY,     // 12
    dsTE,          // 13
    dsHTTPTRIGGER, // 14
    dsMQTT,        // 15
    dsUnknown,     // 16: never used by a node
};
