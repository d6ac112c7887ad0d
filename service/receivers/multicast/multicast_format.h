#pragma once
// The multicast data event: one message the SDS decoder delivered from the multicast group, with
// the seven fields of the radio's report. Service "13" is a vehicle status (the text) by the
// calling identity's ISSI; every other service is a short data message, tagged as coming from a
// TETRA radio.

#include "service/core/telegrams/radio_telegram.h"

TRadioResult multicastreceiver_dataevent(const QString& service, const QString& protocol,
                                         const QString& calling_identity,
                                         const QString& calling_identity_type, const QString& called_identity,
                                         const QString& called_identity_type, const QString& text);
