// Text processing of one message by its configuration and extraction rules.
#include "service/intake/text/textverarbeitung.h"

#include "common/regex/regexpr_error.h"
#include "common/text/delphi_text.h"
#include "common/text/parameter_list.h"
#include "service/core/database/tdm_service.h"
#include "service/core/pipeline_context.h"

#include <QMutexLocker>
#include <exception>

namespace {

// A missing column yields an invalid QVariant, so the result is an empty string rather than an
// error.
QString column(const QVariantMap& row, const char* name) {
    return row.value(QLatin1String(name)).toString();
}

// The fields a configuration fills, by their parameter key (and column when PARAMETER is empty).
struct TFieldKey {
    const char* key;
    const char* column; // nullptr: only through PARAMETER
    // A pointer to member, so build_message can fill every field through one loop with
    // result.*f.field.
    QString Ttextverarbeitung_result::*field;
};

// Seven entries have a column and seven are reachable only through PARAMETER; both branches of
// build_message walk this table, but the logging list there is separate and must be kept in step
// when a field is added.
const TFieldKey kFieldKeys[] = {
    {"zuordnung_stichwort", "ZUORDNUNG_STICHWORT", &Ttextverarbeitung_result::zuordnung_stichwort},
    {"zuordnung_schlagwort", "ZUORDNUNG_SCHLAGWORT", &Ttextverarbeitung_result::zuordnung_schlagwort},
    {"zuordnung_zusatz", "ZUORDNUNG_ZUSATZ", &Ttextverarbeitung_result::zuordnung_zusatz},
    {"zuordnung_strasse", "ZUORDNUNG_STRASSE", &Ttextverarbeitung_result::zuordnung_strasse},
    {"zuordnung_ort", "ZUORDNUNG_ORT", &Ttextverarbeitung_result::zuordnung_ort},
    {"zuordnung_plz", "ZUORDNUNG_PLZ", &Ttextverarbeitung_result::zuordnung_plz},
    {"zuordnung_hsnr", "ZUORDNUNG_HSNR", &Ttextverarbeitung_result::zuordnung_hsnr},
    {"zuordnung_objekt", nullptr, &Ttextverarbeitung_result::zuordnung_objekt},
    {"zuordnung_mitteiler", nullptr, &Ttextverarbeitung_result::zuordnung_mitteiler},
    {"zuordnung_plannummer", nullptr, &Ttextverarbeitung_result::zuordnung_plannummer},
    {"zuordnung_einsatzmittel", nullptr, &Ttextverarbeitung_result::zuordnung_einsatzmittel},
    {"zuordnung_bemerkung", nullptr, &Ttextverarbeitung_result::zuordnung_bemerkung},
    {"zuordnung_abschnitt", nullptr, &Ttextverarbeitung_result::zuordnung_abschnitt},
    {"zuordnung_einsatznummer", nullptr, &Ttextverarbeitung_result::zuordnung_einsatznummer},
};

} // namespace

void TTextverarbeitung::log(const QString& line) {
    ctx_.writelog(line);
}

// The part names an assignment; an empty or unknown name yields an empty string. For example, part
// "STRASSE" with the entry "STRASSE=Hauptweg 3" returns "Hauptweg 3".
QString TTextverarbeitung::textverarbeitung_find_part(const QString& part,
                                                      const TAssignmentList& assignments) {
    const QString value = assignments.value(part);
    if (ctx_.debug_level() > 3)
        log(QStringLiteral("textverarbeitung_find_part [%1]->[%2]").arg(part, value));
    return value;
}

// Only the exact value "CRLF" is translated; any other value, including an empty one, is inserted
// literally, so "; " stays "; ".
QString TTextverarbeitung::textverarbeitung_find_sep(const QString& sep) {
    const QString value = sep == QLatin1String("CRLF") ? QStringLiteral("\r\n") : sep;
    if (ctx_.debug_level() > 3)
        log(QStringLiteral("textverarbeitung_find_sep [%1]->[%2]").arg(sep, value));
    return value;
}

Ttextverarbeitung_result TTextverarbeitung::textverarbeitung_get_nachricht(const QString& nachricht,
                                                                           int configid) {
    Ttextverarbeitung_result result;
    const int debug = ctx_.debug_level();
    if (debug > 2)
        log(QStringLiteral("get_nachricht_textverarbeitung"));
    // An empty text returns the default record without touching the database.
    if (nachricht.isEmpty())
        return result;
    try {
        TDM_service& dm = ctx_.database();
        // The lock stays held for the whole processing, including every rule and build_message,
        // until the try block ends.
        QMutexLocker db(&dm.db_lock());
        const QList<QVariantMap> configs = dm.query(
            QStringLiteral("SELECT * FROM textverarbeitung WHERE ID=:ID AND AKTIV<>0"), {{"ID", configid}});
        // Should the query return several rows, each is processed in turn and the later one
        // overwrites the message and the fields it sets; no row gives the default record.
        for (const QVariantMap& config : configs) {
            // Quotes at either end are only reported, never removed, so they stay part of the
            // first and last line.
            if (nachricht.startsWith(QLatin1Char('"')))
                log(QStringLiteral("!! erstes zeichen:[%1]").arg(nachricht.left(1)));
            if (nachricht.endsWith(QLatin1Char('"')))
                log(QStringLiteral("!! letzes zeichen:[%1]").arg(nachricht.right(1)));
            const QString delimiter = column(config, "DELIMITER");
            const TTextLines lines = textverarbeitung_lines(nachricht, delimiter);
            log(QStringLiteral("Delimiter:[%1]").arg(delimiter));
            log(QStringLiteral("nachricht:[%1]").arg(nachricht));
            log(QStringLiteral("Nachricht Zeilen:[%1]").arg(lines.lines.size()));
            if (lines.lines.size() > 1)
                for (qsizetype i = 0; i < lines.lines.size(); ++i)
                    log(QStringLiteral("Zeile [%1]:[%2]").arg(QString::number(i), lines.lines.at(i)));

            // The assignments start empty for each configuration, so nothing carries over between
            // configurations.
            TAssignmentList assignments;
            // No ORDER BY is given, so rules run in the order the database returns; a later rule
            // with the same ZUORDNUNG replaces the earlier value, or removes it when it sets an
            // empty one.
            const QList<QVariantMap> rules = dm.query(
                QStringLiteral("SELECT * FROM textverarbeitung_zeile WHERE CONFIGID=:CONFIGID AND AKTIV<>0"),
                {{"CONFIGID", configid}});
            for (const QVariantMap& rule : rules) {
                // A rule whose expression does not compile is skipped; the others still apply.
                try {
                    apply_rule(rule, lines, assignments, result);
                } catch (const TRegExprError& e) {
                    log(QStringLiteral("!!! get_nachricht_textverarbeitung [%1]")
                            .arg(QString::fromUtf8(e.what())));
                }
                // This line is logged for every rule, including one whose expression failed.
                log(QStringLiteral("=> ZUORDNUNG [%1]").arg(column(rule, "ZUORDNUNG")));
            }

            // The GK coordinates are copied only when a rule produced them; otherwise the field
            // keeps its earlier value.
            const QString gk_x = assignments.value(QStringLiteral("I_KOORDINATEN_GK_X"));
            if (!gk_x.isEmpty()) {
                log(QStringLiteral("=> I_KOORDINATEN_GK_X [%1]").arg(gk_x));
                result.zuordnung_koordinaten_gk_x = gk_x;
            }
            const QString gk_y = assignments.value(QStringLiteral("I_KOORDINATEN_GK_Y"));
            if (!gk_y.isEmpty()) {
                log(QStringLiteral("=> I_KOORDINATEN_GK_Y [%1]").arg(gk_y));
                result.zuordnung_koordinaten_gk_y = gk_y;
            }
            log(QStringLiteral("Ergebnis [%1]:[%2]")
                    .arg(QString::number(assignments.count()),
                         assignments.lines().join(QStringLiteral("\r\n"))));
            // Any non-zero USE_COORDINATES switches coordinate use on; a missing column reads as
            // 0.
            result.use_coordinates = config.value(QStringLiteral("USE_COORDINATES")).toInt() != 0;
            // The message is built after the coordinates are set, so the result log it writes
            // shows them.
            build_message(config, assignments, result);
        }
    } catch (const std::exception& e) {
        // Any other std::exception ends the processing; the record is returned with whatever was
        // filled before the failure.
        log(QStringLiteral("!!! get_nachricht_textverarbeitung [%1]").arg(QString::fromUtf8(e.what())));
    }
    return result;
}

void TTextverarbeitung::apply_rule(const QVariantMap& rule, const TTextLines& lines,
                                   TAssignmentList& assignments, Ttextverarbeitung_result& result) {
    const int debug = ctx_.debug_level();
    const QString zuordnung = column(rule, "ZUORDNUNG");
    const QString keyword = column(rule, "KEYWORD");
    // TYP 0 takes a whole line, 1 the text at a keyword, 2 a regular expression; any other value
    // leaves the rule without effect.
    switch (rule.value(QStringLiteral("TYP")).toInt()) {
    case 0: {
        const int line = rule.value(QStringLiteral("LINE")).toInt();
        const int n = line - 1;
        if (n < 0 || n >= lines.lines.size()) {
            log(QStringLiteral("!!! Line:[%1] Zeilen:[%2]").arg(n).arg(lines.lines.size()));
            return;
        }
        const QString value = delphi_trim(lines.lines.at(n));
        assignments.set(zuordnung, value);
        // I_KOORDINATEN goes straight into the result here, unlike the GK values, which are copied
        // after all rules have run.
        if (zuordnung == QLatin1String("I_KOORDINATEN"))
            result.zuordnung_koordinaten = value;
        if (debug > 2) {
            log(QStringLiteral("Zeile Bez:[%1] Zuordnung:[%2] Line:[%3]")
                    .arg(column(rule, "BEZEICHNUNG"), zuordnung, QString::number(line)));
            log(QStringLiteral("Daten:[%1]->[%2]").arg(zuordnung, lines.lines.at(n)));
        }
        return;
    }
    case 1: {
        // An empty keyword is skipped, since it would match at every position.
        if (keyword.isEmpty())
            return;
        const QString start = column(rule, "STARTKEYWORD");
        const QString stop = column(rule, "STOPKEYWORD");
        // Position is 1-based, so a missing keyword (index -1) becomes 0 and stops the rule; a
        // keyword at the very start gives 1.
        const qsizetype pos = lines.joined().indexOf(keyword) + 1;
        if (debug > 0) {
            log(QStringLiteral("=> TEXT KEYWORD:[%1]").arg(keyword));
            if (!start.isEmpty())
                log(QStringLiteral("=> TEXT STARTKEYWORD:[%1]").arg(start));
            if (!stop.isEmpty())
                log(QStringLiteral("=> TEXT STOPKEYWORD:[%1]").arg(stop));
            log(QStringLiteral("=> TEXT KEYWORD:[%1] Pos:[%2]").arg(keyword, QString::number(pos)));
        }
        if (pos < 1)
            return;
        const TLogCallback logger = [this](const QString& text) { log(text); };
        // With STARTKEYWORD set, KEYWORD only gates the rule: the text is taken after the start
        // keyword, up to STOPKEYWORD, or as its line when STOPKEYWORD is empty. Without it, the
        // whole line holding KEYWORD is kept.
        const QString value = !start.isEmpty()
                                  ? get_text_from_list(lines, start, true, stop, debug, logger)
                                  : get_text_from_list(lines, keyword, false, QString(), debug, logger);
        // An empty extraction removes any earlier assignment of the same name.
        assignments.set(zuordnung, delphi_trim(value));
        return;
    }
    case 2: {
        if (keyword.isEmpty())
            return;
        if (debug > 0)
            log(QStringLiteral("=> REGEX KEYWORD:[%1]").arg(keyword));
        // An invalid expression throws TRegExprError here, which the caller's per-rule catch turns
        // into a log line.
        const QString value = regex_groups(lines.joined(), keyword);
        if (debug > 0)
            log(QStringLiteral("=> REGEX Result:[%1]").arg(value));
        // Unlike TYP 1, no match leaves an earlier assignment of the same name in place.
        if (!value.isEmpty())
            assignments.set(zuordnung, delphi_trim(value));
        return;
    }
    default:
        return;
    }
}

void TTextverarbeitung::build_message(const QVariantMap& config, const TAssignmentList& assignments,
                                      Ttextverarbeitung_result& result) {
    // A non-empty PARAMETER selects the parameter-list layout; keys there are looked up
    // case-insensitively, the first match winning.
    const QString parameter = column(config, "PARAMETER");
    QString message;
    if (!parameter.isEmpty()) {
        log(QStringLiteral("nutze Parameter-Values"));
        const QStringList entries = read_parameter_list(parameter);
        const auto value = [&](const QString& key) { return parameter_value_first_nocase(entries, key); };
        // Sixteen parts with fifteen separators between them; a separator is appended even when
        // its parts are empty, so part1 "A", trenner1 "CRLF" and part2 "B" give "A\r\nB", followed
        // by any later separators that are set.
        for (int i = 1; i <= 16; ++i) {
            message += textverarbeitung_find_part(value(QStringLiteral("part%1").arg(i)), assignments);
            if (i < 16)
                message += textverarbeitung_find_sep(value(QStringLiteral("trenner%1").arg(i)));
        }
        // All fourteen fields are set; a key absent from the list gives an empty name and so an
        // empty field.
        for (const TFieldKey& f : kFieldKeys)
            result.*f.field = textverarbeitung_find_part(value(QLatin1String(f.key)), assignments);
    } else {
        // The column layout has five parts and four separators, the same rule applying to empty
        // parts.
        for (int i = 1; i <= 5; ++i) {
            message += textverarbeitung_find_part(config.value(QStringLiteral("PART%1").arg(i)).toString(),
                                                  assignments);
            if (i < 5)
                message += textverarbeitung_find_sep(config.value(QStringLiteral("SEP%1").arg(i)).toString());
        }
        // Only the seven fields with a column are set here; the others keep the value they already
        // had.
        for (const TFieldKey& f : kFieldKeys)
            if (f.column)
                result.*f.field = textverarbeitung_find_part(column(config, f.column), assignments);
    }
    result.nachricht = message;
    log(QStringLiteral("Nachricht [%1]").arg(message));
    const std::pair<const char*, const QString*> logged[] = {
        {"zuordnung_stichwort", &result.zuordnung_stichwort},
        {"zuordnung_schlagwort", &result.zuordnung_schlagwort},
        {"zuordnung_zusatz", &result.zuordnung_zusatz},
        {"zuordnung_strasse", &result.zuordnung_strasse},
        {"zuordnung_hsnr", &result.zuordnung_hsnr},
        {"zuordnung_ort", &result.zuordnung_ort},
        {"zuordnung_plz", &result.zuordnung_plz},
        {"zuordnung_mitteiler", &result.zuordnung_mitteiler},
        {"zuordnung_plannummer", &result.zuordnung_plannummer},
        {"zuordnung_objekt", &result.zuordnung_objekt},
        {"zuordnung_abschnitt", &result.zuordnung_abschnitt},
        {"zuordnung_einsatzmittel", &result.zuordnung_einsatzmittel},
        {"zuordnung_bemerkung", &result.zuordnung_bemerkung},
        {"zuordnung_einsatznummer", &result.zuordnung_einsatznummer},
        {"zuordnung_koordinaten", &result.zuordnung_koordinaten},
        {"zuordnung_koordinaten_gk_x", &result.zuordnung_koordinaten_gk_x},
        {"zuordnung_koordinaten_gk_y", &result.zuordnung_koordinaten_gk_y},
    };
    for (const auto& [name, value] : logged)
        log(QStringLiteral("result_record.%1 [%2]").arg(QLatin1String(name), *value));
    // The ten zuordnung_feld values are only logged; nothing in this file fills them.
    for (int i = 0; i < 10; ++i)
        log(QStringLiteral("result_record.zuordnung_feld%1 [%2]")
                .arg(QString::number(i + 1), result.zuordnung_feld[i]));
}
