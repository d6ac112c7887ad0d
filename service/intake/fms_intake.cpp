// FMS intake (placeholder until the FMS road is built).
#include "service/host/bvwinservice.h"

void TBVWinService::alarm_fms_add(const QString&, const QString&, const QString&, const QString&) {}
void TBVWinService::alarm_fms_issi_add(const QString&, const QString&) {}
