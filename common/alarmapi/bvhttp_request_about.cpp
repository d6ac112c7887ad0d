/*
 * Builds the bracketed log label of a request from its source, group and masked key.
 */
#include "common/alarmapi/bvhttp_request_about.h"

#include "common/alarmapi/api_key_masking.h"
#include "common/alarmapi/bvhttp_queue_object.h"
#include "common/text/log_safe.h"

QString request_about(const TBVHTTP_QueueObject& request) {
    // An empty source falls back to the action word, an empty group to the FMS identifier.
    const QString source = request.Fsource.isEmpty() ? api_action_word(request.Faction) : request.Fsource;
    const QString group = request.Fgruppenkuerzel.isEmpty() ? request.Ffms_kennung : request.Fgruppenkuerzel;
    return QStringLiteral("Quelle:[%1] Gruppe:[%2] APIKey:[%3]")
        .arg(log_safe(source), log_safe(group), mask_apikey(request.Fapi_key));
}
