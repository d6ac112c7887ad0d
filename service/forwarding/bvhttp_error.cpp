// The alarm API's error codes: 100 (key unknown) clears the key's links.
#include "common/alarmapi/api_key_masking.h"
#include "service/forwarding/apikey_cleanup.h"
#include "service/host/bvwinservice.h"

namespace {
constexpr int errorcode_unknown_apikey = 100;
}

void TBVWinService::workData_BVHTTP_error(int errorcode, const QString& apikey) {
    writelog(QStringLiteral("BVHTTP-Errorcode:[%1] APIKey:[%2]")
                 .arg(QString::number(errorcode), customer_number(apikey)));
    if (errorcode != errorcode_unknown_apikey)
        return;
    delete_db_all_apikey(DM_service, apikey, [this](const QString& line) { writelog(line); });
}
