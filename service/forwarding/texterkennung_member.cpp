// Text-recognition forwarding: one group alarm for a recognised request, its message taken
// through text processing when the link names a configuration, and the incident's coordinates.
#include "common/alarmapi/bvhttp_queue_object.h"
#include "service/core/pipeline_context.h"
#include "service/core/queues/service_queues.h"
#include "service/forwarding/api_forwarding.h"
#include "service/forwarding/link_rows.h"

#include <exception>

bool TApiForwarding::alarm_texterkennung_to_api(const QString& apikey, const QString& gruppenkuerzel,
                                                const QString& message, int textverarbeitungid,
                                                const QString& text, const TJournalRef& journal) {
    try {
        // Text-recognition requests are never delayed: the row has no DELAY.
        const QVariantMap row{{QStringLiteral("APIKEY"), apikey},
                              {QStringLiteral("GRUPPENKUERZEL"), gruppenkuerzel}};
        auto item = group_alarm_request(
            ctx_, row, message, {.ds = dsBVRequest, .app = asTEXTERKENNUNG, .shown = message},
            QStringLiteral("%1|%2").arg(message, QString::number(textverarbeitungid)));
        sds_text_and_coordinates(*item, textverarbeitungid, message, text);
        item->journal_id = journal_id(journal);
        ctx_.queues().BVHTTP_Queue.enqueue(std::move(item));
    } catch (const std::exception& e) {
        ctx_.writelog(QStringLiteral("!!! alarm_texterkennung [%1]").arg(QString::fromUtf8(e.what())));
        return false;
    }
    return true;
}
