#pragma once
// The identifiers of the telnet trigger sources, for the console's "show keywords".

#include "service/core/database/tdm_service.h"
#include "service/core/log_callback.h"

#include <QStringList>

// IDENTIFIER of every row of table telnet (inactive rows too), ordered by identifier, read
// under the database lock. At debug level above 2 logs "get_telnet_identifiers"; a failure
// logs "!!! get_telnet_identifiers [...]" and gives the rows read so far.
QStringList get_telnet_identifiers(TDM_service& db, const TLogCallback& log, int debug_level);
