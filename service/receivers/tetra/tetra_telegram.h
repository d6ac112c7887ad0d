#pragma once
// One short data message or status as a TETRA radio delivers it through its SDS decoder: the
// seven fields of the service's TETRA data event.

#include "service/core/telegrams/sds_fields.h"

using TTetraTelegram = TSdsFields;
