#pragma once
// The TetraControl data event: one text message of the radio control program's live feed, a JSON
// object. The members "type", "text", "destSSI", "srcSSI", "status" and "ts" are read as texts (a
// number as its decimal text, a missing or null member as the empty text). Type "sds" is a short
// data message from "srcSSI" to "destSSI"; type "status" a vehicle status of "srcSSI" through the
// [fms] status filter. "ts" ("/Date(<ms>)/") is only logged. A message that is no JSON object
// yields "!!! tetracontrol_dataevent [...]" and no telegram.

#include "service/core/telegrams/radio_telegram.h"

TRadioResult tetracontrol_dataevent(const QString& data, int debug_level, const TRadioStatusRules& rules);
