#pragma once
// Coordinates for a POCSAG request from a coordinates telegram received shortly before: the
// first entry of the coordinates list received at most 30 whole seconds from now (either
// direction) gives latitude and longitude. Entries are records with `AlarmZeit`,
// `KoordinatenLAT` and `KoordinatenLONG`, held by value or by (smart) pointer.

#include "service/core/log_callback.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <cstdlib>
#include <type_traits>

constexpr qint64 pocsag_koordinaten_max_age_seconds = 30;

namespace pocsag_koordinaten_detail {
template <class E> const auto& entry(const E& e) {
    if constexpr (std::is_pointer_v<E> || requires { e.get(); })
        return *e;
    else
        return e;
}

// "d/m/y": day and month without leading zeros, two-digit year, the system's date separator.
inline QString short_date(const QDateTime& t) {
    const QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    QChar separator = QLatin1Char('/');
    for (const QChar c : format)
        if (!c.isLetter()) {
            separator = c;
            break;
        }
    const QDate d = t.date();
    return QString::number(d.day()) + separator + QString::number(d.month()) + separator +
           QStringLiteral("%1").arg(d.year() % 100, 2, 10, QLatin1Char('0'));
}
} // namespace pocsag_koordinaten_detail

template <class List>
bool check_pocsag_koordinaten(const List& list, const QDateTime& now, int debug_level,
                              const TLogCallback& log, QString& lat, QString& lon) {
    using namespace pocsag_koordinaten_detail;
    if (debug_level > 3 && log)
        log(QStringLiteral("check_POCSAG_Koordinaten Anzahl:[%1]").arg(qsizetype(std::size(list))));
    for (const auto& item : list) {
        const auto& e = entry(item);
        // Whole seconds, as the distance is counted; either direction.
        const qint64 distance = std::llabs(e.AlarmZeit.msecsTo(now) / 1000);
        if (distance <= pocsag_koordinaten_max_age_seconds) {
            lat = e.KoordinatenLAT;
            lon = e.KoordinatenLONG;
            return true;
        }
        if (debug_level > 3 && log)
            log(QStringLiteral("check_POCSAG_Koordinaten Zeit abgelaufen [%1]").arg(short_date(e.AlarmZeit)));
    }
    return false;
}
