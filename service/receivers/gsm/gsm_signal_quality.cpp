/*
 * Maps the +CSQ value onto the status page's quality levels by range tests in turn. A failed
 * read's -1 falls through to gsmqualNONE.
 */
#include "service/receivers/gsm/gsm_signal_quality.h"

TGSMQualityStatus gsm_signal_quality(int signal) {
    if (signal >= 2 && signal <= 9)
        return gsmqualPOOR;
    if (signal >= 10 && signal <= 14)
        return gsmqualOK;
    if (signal >= 15 && signal <= 19)
        return gsmqualGOOD;
    if (signal >= 20 && signal <= 30)
        return gsmqualBETTER;
    if (signal == 31)
        return gsmqualPERFECT;
    if (signal == 99)
        return gsmqualERROR;
    return gsmqualNONE;
}
