/*
 * Two helpers every forwarding step uses to build a request: template filling and the delay rule.
 */
#include "service/forwarding/request_parts.h"

QString fill_placeholders(const QString& nachricht,
                          std::initializer_list<std::pair<QLatin1String, QString>> placeholders) {
    QString message = nachricht;
    for (const auto& [placeholder, value] : placeholders)
        message.replace(placeholder, value, Qt::CaseInsensitive);
    return message;
}

int request_delay(int row_delay, int traffic_delay, const TLogCallback& log) {
    if (row_delay <= 0)
        return 0;
    // Row 3 with traffic 5 gives 0 and a log line; row 10 with traffic 5 gives 10; row 0 gives 0
    // silently.
    if (row_delay < traffic_delay) {
        if (log)
            log(QStringLiteral("ignoriere, da Standardverzögerung größer als Vorgabe:%1").arg(traffic_delay));
        return 0;
    }
    if (log)
        log(QStringLiteral("Alarm Verzögerung:%1").arg(row_delay));
    return row_delay;
}
