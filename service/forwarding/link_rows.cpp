/*
 * Walks one step's link table and turns each active row into a queued alarm-API request. It also
 * builds the group-alarm request that most steps return from their per-row callback.
 * forward_link_rows runs the query under the database lock, calls the before hook, then calls
 * per_row for each row and tags and queues what comes back. group_alarm_request writes the
 * status-page line, applies the delay rule and fills the standard fields, with alarm_source naming
 * the source from the status line's prefix.
 */
#include "service/forwarding/link_rows.h"

#include "common/alarmapi/api_key_masking.h"
#include "common/alarmapi/bvhttp_queue_object.h"
#include "service/core/database/tdm_service.h"
#include "service/core/pipeline_context.h"
#include "service/core/queues/service_queues.h"
#include "service/core/weblog/weblog.h"
#include "service/forwarding/request_parts.h"

#include <QMutexLocker>
#include <exception>
#include <iterator>

bool forward_link_rows(TPipelineContext& ctx, const TLinkRows& links, const TLinkRowStep& per_row,
                       const std::function<void(const QList<QVariantMap>&)>& before) {
    int queued = 0;
    try {
        // The database lock is held for the query and its whole row loop; queue and list locks
        // are taken inside it, never the other way round. Any non-zero AKTIV counts as active.
        QMutexLocker db_lock(&ctx.database().db_lock());
        const QString column = links.id_column;
        // The table and column are spliced into the SQL text, while the id is bound under a
        // parameter named like the column: table api_pocsag, column POCSAGID and id 7 give "...
        // WHERE [POCSAGID]=:POCSAGID ..." with "7" bound.
        const QList<QVariantMap> rows =
            ctx.database().query(QStringLiteral("SELECT * FROM %1 WHERE [%2]=:%2 AND AKTIV<>0 ORDER BY ID")
                                     .arg(links.table, column),
                                 {{column, QString::number(links.id)}});
        // Runs even when no row matched, with an empty list.
        if (before)
            before(rows);
        for (const QVariantMap& row : rows) {
            // A null result skips the row without counting it.
            if (auto item = per_row(row)) {
                item->journal_id = journal_id(links.journal);
                ctx.queues().BVHTTP_Queue.enqueue(std::move(item));
                ++queued;
            }
        }
    } catch (const std::exception& e) {
        const QString message = QString::fromUtf8(e.what());
        ctx.writelog(links.error_in_brackets ? QStringLiteral("!!! %1 [%2]").arg(links.member, message)
                                             : QStringLiteral("!!! %1 %2").arg(links.member, message));
        // Rows already queued stay queued, so a failure after at least one queued request still
        // reports success.
        return queued > 0;
    }
    // True also when no row matched or per_row declined every row.
    return true;
}

namespace {

// How log lines name the source of a group alarm: its kind and what the status-page line names of
// it before the customer number (the RIC and sub-address of a POCSAG alarm).
QString alarm_source(const TStatusLine& line) {
    static const char* const kinds[] = {"ZVEI",        "POCSAG", "SDS",        "QUALIFY", "TELNET",
                                        "FMS",         "TIMER",  "WEBSOCKET",  "MELDER",  "MELDERIP",
                                        "BATTERY",     "IOW",    "ACTIONLIST", "CDW",     "BVRequest",
                                        "HTTPTRIGGER", "MQTT",   "Unknown"};
    // Keeps the name table in step with the data-source enum's count, since the names are indexed
    // by its values.
    static_assert(std::size(kinds) == kDataSourceCount);
    // Values outside the table fall back to the "Unknown" name.
    const std::size_t kind = line.ds >= dsZVEI && std::size_t(line.ds) < kDataSourceCount
                                 ? std::size_t(line.ds)
                                 : std::size_t(dsUnknown);
    // Strips the prefix decoration: "Alarm [1234567][A] -> [" becomes "[1234567][A]", giving
    // "POCSAG [1234567][A]"; the default "Alarm -> [" leaves nothing, so only the kind is named.
    QString detail = line.prefix;
    if (detail.startsWith(QLatin1String("Alarm")))
        detail.remove(0, 5);
    if (detail.endsWith(QLatin1String("-> [")))
        detail.chop(4);
    detail = detail.trimmed();
    return detail.isEmpty() ? QLatin1String(kinds[kind])
                            : QLatin1String(kinds[kind]) + QLatin1Char(' ') + detail;
}

} // namespace

QString column_text(const QVariantMap& row, const char* column) {
    return row.value(QLatin1String(column)).toString();
}

std::unique_ptr<TBVHTTP_QueueObject> group_alarm_request(TPipelineContext& ctx, const QVariantMap& row,
                                                         const QString& message, const TStatusLine& line,
                                                         const QString& send_shown) {
    const auto s = ctx.settings();
    const QString apikey = column_text(row, "APIKEY");
    const QString kuerzel = column_text(row, "GRUPPENKUERZEL");
    const QString kdnr = customer_number(apikey);
    // The line reads "<prefix><kdnr>] [<group>] [<shown>]", for example "Alarm -> [<kdnr>] [ABC]
    // [text]" with the default prefix.
    ctx.web_log().insert_webdata(line.ds,
                                 line.prefix + kdnr + QStringLiteral("] [") + kuerzel +
                                     QStringLiteral("] [") + line.shown + QStringLiteral("]"),
                                 false, line.app);

    auto item = std::make_unique<TBVHTTP_QueueObject>();
    // A missing or NULL DELAY reads as 0, which request_delay turns into no delay.
    item->Fdelay = request_delay(row.value(QStringLiteral("DELAY")).toInt(), s->http_delay(),
                                 [&ctx](const QString& text) { ctx.writelog(text); });
    if (ctx.debug_level() > 0)
        ctx.writelog(QStringLiteral("Alarm senden:%1|%2|%3").arg(kdnr, kuerzel, send_shown));
    item->Faction = apiTriggerGroupAlarm;
    item->Fapi_key = apikey;
    item->Fgruppenkuerzel = kuerzel;
    item->Fnachricht = message;
    item->Fversion = ctx.file_version();
    item->Fsendername = s->traffic.sendername;
    item->Fsource = alarm_source(line);
    return item;
}
