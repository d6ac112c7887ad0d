/*
 * Logs each reported error code with the key's customer number. Only code 100 starts the full key
 * clean-up, whose log lines go to the service log.
 */
#include "service/forwarding/bvhttp_error.h"

#include "common/alarmapi/api_key_masking.h"
#include "service/core/pipeline_context.h"
#include "service/forwarding/apikey_cleanup.h"

namespace {
constexpr int errorcode_unknown_apikey = 100;
}

void TBVHTTPErrorHandler::workData_BVHTTP_error(int errorcode, const QString& apikey) {
    ctx_.writelog(QStringLiteral("BVHTTP-Errorcode:[%1] APIKey:[%2]")
                      .arg(QString::number(errorcode), customer_number(apikey)));
    if (errorcode != errorcode_unknown_apikey)
        return;
    delete_db_all_apikey(ctx_.database(), apikey, [this](const QString& line) { ctx_.writelog(line); });
}
