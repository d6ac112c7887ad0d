/*
 * Formats telegram copies as colon-joined monitord lines and hands each one to whatever sender is
 * registered, guarded by one mutex shared with set_sender. proxy_step picks the line kind by data
 * source, each line builder joins its fields, and proxy_send_data logs the line and delivers it
 * under the lock.
 */
#include "service/forwarding/proxy/proxy_lines.h"

#include "common/text/log_safe.h"
#include "service/core/pipeline_context.h"

#include <QStringList>

QString unix_timestamp(const QDateTime& local) {
    // The wall-clock fields read as if they were UTC: no zone conversion.
    const QDateTime wall(local.date(), local.time(), Qt::UTC);
    // A local time of 12:00:00 therefore yields the same count as 12:00:00 UTC, because the zone
    // offset is never subtracted.
    return QString::number(wall.toSecsSinceEpoch());
}

void TProxyLines::set_sender(Sender sender) {
    std::lock_guard lock(mutex_);
    sender_ = std::move(sender);
}

QString TProxyLines::unix_timestamp() const {
    return ::unix_timestamp(ctx_.now());
}

bool TProxyLines::proxy_step(const TPROXY_QueueObject& item) {
    const QString channel = QStringLiteral("0");
    // Any other data source sends nothing and still reports success.
    switch (item.FDataSource) {
    case dsZVEI:
        // An empty text still counts as a field, so a ZVEI line ends in a colon:
        // "300:<time>:0:<code>:<siren>:".
        proxy_zvei_line(QStringLiteral("300"), unix_timestamp(), channel, item.Fzvei, item.Fzvei_sirene,
                        QString());
        break;
    case dsPOCSAG:
        proxy_pocsag_line(QStringLiteral("320"), unix_timestamp(), channel, item.Fpocsag_ric,
                          item.Fpocsag_sub, item.Fpocsag_text);
        break;
    case dsFMS:
        proxy_fms_line(QStringLiteral("310"), unix_timestamp(), channel, item.Ffms_kennung, item.Ffms_status,
                       item.Ffms_baustufe, item.Ffms_richtung, item.Ffms_tki, item.Ffms_text);
        break;
    default:
        break;
    }
    return true;
}

void TProxyLines::proxy_zvei_line(const QString& kind, const QString& time, const QString& channel,
                                  const QString& code, const QString& code2, const QString& text) {
    proxy_send_data(QStringList{kind, time, channel, code, code2, text}.join(QLatin1Char(':')));
}

// The same six fields as the ZVEI line.
void TProxyLines::proxy_pocsag_line(const QString& kind, const QString& time, const QString& channel,
                                    const QString& code, const QString& code2, const QString& text) {
    proxy_zvei_line(kind, time, channel, code, code2, text);
}

void TProxyLines::proxy_fms_line(const QString& kind, const QString& time, const QString& channel,
                                 const QString& kennung, const QString& status, const QString& baustufe,
                                 const QString& richtung, const QString& tki, const QString& text) {
    proxy_send_data(QStringList{kind, time, channel, kennung, status, baustufe, richtung, tki, text}.join(
        QLatin1Char(':')));
}

void TProxyLines::proxy_send_data(const QString& line) {
    // Holding the lock through the call means set_sender waits until a line in flight has been
    // handed over; the sender's return value is not used here.
    std::lock_guard lock(mutex_);
    if (!sender_)
        return;
    if (ctx_.debug_level() > 2)
        ctx_.writelog(QStringLiteral("=> proxy_send_data [%1]").arg(log_safe(line)));
    sender_(line);
}
