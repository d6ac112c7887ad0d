#pragma once
// The CULT data event: one telegram text, its fields separated by "|" (blanks belong to the
// fields), counted from 0. Field 1 is the kind: "T" a five-tone code (field 3), "F" an FMS status
// from a vehicle (code field 2, status field 3, through the [fms] status filter), "TET" a TETRA
// report by field 3: "ITSI" and "OPTA" are ignored, "Status" maps the value of field 6 to an FMS
// status for the ISSI of field 5, "SDS" is a short data message from field 4 to field 5 with the
// text of field 6. Only telegrams of more than 3 fields are used; a telegram too short for its kind
// yields "!!! Error cult_dataevent: [...]" and no telegram.

#include "service/core/telegrams/radio_telegram.h"

TRadioResult cult_dataevent(const QString& data, int debug_level, const TRadioStatusRules& rules);
