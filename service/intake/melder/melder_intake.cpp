/*
 * Matches each pager receiver text straight away, in the calling thread, against the active rows
 * of table `melder`. Both the serial and networked data events log the text and pass it through
 * alarm_melder_add to alarm_melder_search. The search writes a web-log line, reads the rows, and
 * for each row cuts the text with that row's delimiter and tests its KENNUNG. Each matching row is
 * handed to forward_row, which adds an alarm record and calls the forwarding for that row's ID.
 * The database and the forwarding are reached only through the pipeline context and the forwarding
 * reference held by the intake.
 */
#include "service/intake/melder/melder_intake.h"

#include "common/text/delphi_text.h"
#include "common/text/log_safe.h"
#include "service/core/alarms/alarm_list.h"
#include "service/core/database/tdm_service.h"
#include "service/core/forwarding/alarm_forwarding.h"
#include "service/core/pipeline_context.h"
#include "service/core/weblog/weblog.h"

#include <exception>

namespace {

QString failure_text(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

} // namespace

TMelderCut melder_cut(const QString& text, const QString& delimiter) {
    TMelderCut cut;
    // An empty delimiter is turned into "not found", because indexOf with an empty needle would
    // report position 0. Example: "ABC: Fire" with ":" gives p = 3, so kennung is "ABC" and
    // alarmtext is "Fire".
    const qsizetype p = delimiter.isEmpty() ? -1 : text.indexOf(delimiter, 0, Qt::CaseSensitive);
    if (p >= 0) {
        cut.found = true;
        cut.kennung = delphi_trim(text.left(p));
        cut.alarmtext = delphi_trim(text.mid(p + delimiter.size()));
    }
    // This covers both a missing delimiter and nothing after it: "ABC:" with ":" keeps kennung
    // "ABC", but alarmtext becomes the whole "ABC:".
    if (cut.alarmtext.isEmpty())
        cut.alarmtext = text;
    return cut;
}

bool melder_row_matches(const QString& row_kennung, const QString& kennung, const QString& info) {
    // The wildcard matches even when no delimiter was found and kennung is empty.
    if (row_kennung == QStringLiteral("*"))
        return true;
    // Without this test, an empty KENNUNG would equal an empty kennung or an empty info.
    if (row_kennung.isEmpty())
        return false;
    return row_kennung == kennung || row_kennung == info;
}

void TMelderIntake::melder_dataevent(int n, const QString& data, const QString& identifier) {
    ctx_.writelog(QStringLiteral("Melder%1: melder_dataevent [%2]").arg(n).arg(log_safe(data)));
    alarm_melder_add(data, QString(), n, false, identifier);
}

void TMelderIntake::melderip_dataevent(int n, const QString& data, const QString& info,
                                       const QString& identifier) {
    ctx_.writelog(QStringLiteral("MelderIP%1: melderip_dataevent [%2][%3][%4]")
                      .arg(n)
                      .arg(log_safe(data), log_safe(info), log_safe(identifier)));
    alarm_melder_add(data, info, n, true, identifier);
}

void TMelderIntake::alarm_melder_add(const QString& alarmtext, const QString& info, int sub, bool networked,
                                     const QString& identifier) {
    alarm_melder_search(alarmtext, info, sub, networked, identifier);
}

void TMelderIntake::alarm_melder_search(const QString& alarmtext, const QString& info, int sub,
                                        bool networked, const QString& identifier) {
    QList<QVariantMap> rows;
    try {
        ctx_.writelog(QStringLiteral("OK alarm_melder_search:[%1] info:[%2] identifier:[%3]")
                          .arg(log_safe(alarmtext), log_safe(info), log_safe(identifier)));
        // The web-log source follows the receiver kind, and sub is the receiver number n.
        ctx_.web_log().insert_webdata(networked ? dsMELDERIP : dsMELDER, sub,
                                      QStringLiteral("Melder ") + identifier + QStringLiteral(" [") +
                                          alarmtext + u']',
                                      false, asUnknown);
        // The rows are read under the database lock; the forwarding takes it again for its own.
        TDM_service& dm = ctx_.database();
        // The locker lives only inside the try block, so the lock is released before the row loop.
        QMutexLocker db(&dm.db_lock());
        rows = dm.query(QStringLiteral("SELECT * FROM melder WHERE AKTIV<>0"));
    } catch (const std::exception& e) {
        ctx_.writelog(QStringLiteral("!!! alarm_melder_search ") + failure_text(e));
        // When the query fails, no row is looked at.
        return;
    }
    for (const QVariantMap& row : std::as_const(rows)) {
        // A missing or zero CHECKINTERVAL reads as 0, so that row is searched; any value of 1 or
        // more skips it.
        if (row.value(QStringLiteral("CHECKINTERVAL")).toInt() >= 1)
            continue;
        const QString delimiter = row.value(QStringLiteral("DELIMITER")).toString();
        // Each row carries its own delimiter, so the same text is cut anew for every row.
        const TMelderCut cut = melder_cut(alarmtext, delimiter);
        if (cut.found) {
            if (ctx_.debug_level() > 5)
                ctx_.writelog(QStringLiteral("kennung:[%1] alarmtext:[%2]")
                                  .arg(log_safe(cut.kennung), log_safe(cut.alarmtext)));
        } else {
            // The row is still tested: a "*" row, or a KENNUNG equal to info, matches with an
            // empty kennung and the whole text.
            ctx_.writelog(QStringLiteral("!! delimiter:[%1] nicht gefunden").arg(log_safe(delimiter)));
        }
        if (!melder_row_matches(row.value(QStringLiteral("KENNUNG")).toString(), cut.kennung, info))
            continue;
        forward_row(row.value(QStringLiteral("ID")).toInt(), cut.alarmtext, info, networked);
    }
}

// One matching row: its alarm record, then its group alarms. A failure here costs only this row.
void TMelderIntake::forward_row(int id, const QString& alarmtext, const QString& info, bool networked) {
    try {
        // The record is added to the alarm list before the forwarding runs, so if the forwarding
        // fails the record stays in the list.
        auto record = std::make_shared<TAlarmData>();
        record->MELDER_TEXT = alarmtext;
        record->MELDER_INFO = info;
        record->AlarmZeit = ctx_.now();
        // The source is dsMELDER for networked receivers too; only the web-log line tells the two
        // kinds apart.
        record->DataSource = dsMELDER;
        ctx_.alarm_list().add(std::move(record));
        forwarding_.alarm_melder_to_api(id, alarmtext, networked);
    } catch (const std::exception& e) {
        ctx_.writelog(QStringLiteral("!!! alarm_melder_search ") + failure_text(e));
    }
}
