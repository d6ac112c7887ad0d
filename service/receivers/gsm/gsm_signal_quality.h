#pragma once
// The signal quality the status page shows for the modem's signal value (the first value of
// +CSQ): 2-9 poor, 10-14 ok, 15-19 good, 20-30 better, 31 perfect, 99 error, any other none.

#include "service/receivers/http/status_page_html.h"

TGSMQualityStatus gsm_signal_quality(int signal);
