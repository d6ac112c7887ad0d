// POCSAG intake (placeholder until the POCSAG road is built).
#include "service/host/bvwinservice.h"

void TBVWinService::alarm_pocsag_add(const QString&, const QString&, const QString&, const QDateTime&,
                                     TRequestApp) {}
