/*
 * Builds a POCSAG request's message from its link template and picks street and town out of the
 * received text by line number.
 */
#include "service/forwarding/pocsag/pocsag_request_parts.h"

#include <QStringList>

QString fill_pocsag_message(const QString& nachricht, const QString& ric, const QString& sub,
                            const QString& text) {
    return fill_placeholders(
        nachricht,
        {{QLatin1String("[RIC]"), ric}, {QLatin1String("[SUB]"), sub}, {QLatin1String("[TEXT]"), text}});
}

bool check_POCSAG_Zeilenzuweisung(QString& ort, QString& strasse, const QString& text,
                                  const TZeilenzuweisung& settings, const TLogCallback& log) {
    const auto debug = [&](const QString& line) {
        if (settings.debug_level > 0 && log)
            log(line);
    };
    QStringList lines;
    // Any other separator setting leaves the list empty, so neither output is written and callers
    // keep what they passed in.
    if (settings.trenner == QLatin1String("drei Leerzeichen"))
        lines = text.split(QStringLiteral("   "), Qt::KeepEmptyParts);
    debug(QStringLiteral("check_POCSAG_Zeilenzuweisung Zeilen:[%1]").arg(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i)
        debug(QStringLiteral("Zeile:[%1]=>[%2]").arg(QString::number(i), lines.at(i)));
    if (settings.zeile_strasse > 0 && settings.zeile_strasse < lines.size()) {
        strasse = lines.at(settings.zeile_strasse);
        debug(QStringLiteral("Strasse:[%1]").arg(strasse));
    }
    if (settings.zeile_ort > 0 && settings.zeile_ort < lines.size()) {
        ort = lines.at(settings.zeile_ort);
        debug(QStringLiteral("Ort:[%1]").arg(ort));
    }
    return true;
}
