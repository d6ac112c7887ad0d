// ZVEI intake (placeholder until the ZVEI road is built).
#include "service/host/bvwinservice.h"

void TBVWinService::alarm_zvei_add(const QString&, const QString&, const QString&, TRequestApp) {}
