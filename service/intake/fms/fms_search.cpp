// FMS searches, by vehicle code and by ISSI: the configured `fms` rows of one telegram, run by
// the dispatcher in the main thread. Each row is a status to store and report (type 0), a text
// alarm (type 1) or a status alarm (type 2).
#include "service/intake/fms/fms_intake.h"

#include "common/text/exception_text.h"
#include "service/core/alarms/alarm_list.h"
#include "service/core/alarms/checkevent_list.h"
#include "service/core/pipeline_context.h"
#include "service/core/queues/service_queues.h"
#include "service/core/weblog/weblog.h"
#include "service/intake/alarm_helpers.h"

namespace {

// What differs between the search by code and the search by ISSI.
struct TFmsSearch {
    bool by_issi = false;
    QString ident; // the vehicle code or the ISSI
    QString status;
    QString text; // always empty by ISSI
    QString richtung;
    QString failure;       // the failure line, the error in place of %1
    TJournalRef journal{}; // the telegram's journal row, named by its requests
};

class TFmsRowMatcher {
public:
    TFmsRowMatcher(TPipelineContext& ctx, TFmsIntake& fms, const TFmsSearch& search)
        : ctx_(ctx), fms_(fms), q_(search), iow_(ctx.settings()->iow.aktiv) {}

    void match(const QVariantMap& row) {
        const int id = row.value(QStringLiteral("ID")).toInt();
        if (row.value(QStringLiteral("CHECKINTERVAL")).toInt() >= 1) {
            // A supervised test vehicle: nothing to report.
            log(QStringLiteral("kein FMS-Status, nur Update"));
            ctx_.checkevent_list().checkevent_update(dsFMS, id, ctx_.now());
            return;
        }
        const QString row_status = row.value(QStringLiteral("STATUS")).toString();
        const bool fits = row_status == QLatin1String("*") || row_status == q_.status;
        switch (row.value(QStringLiteral("TYP")).toInt()) {
        case 0:
            status_row(id, row_status, fits);
            break;
        case 1:
            text_alarm_row(id, row.value(QStringLiteral("REGEX")).toString(), fits);
            break;
        case 2:
            status_alarm_row(id, row_status, fits);
            break;
        default:
            break;
        }
    }

private:
    void log(const QString& line) { ctx_.writelog(line); }

    bool from_vehicle() const { return q_.richtung == QLatin1String("0"); }
    bool to_vehicle() const { return q_.richtung == QLatin1String("1"); }

    // A status "3" sent to the vehicle (the centre asks for a call): report it.
    void call_request(int id) {
        log(QStringLiteral("FMS-Status Update remote [C Anforderung]"));
        fms_.alarm_fms_status_to_api(id, q_.ident, q_.status, q_.richtung, q_.journal);
    }

    void status_row(int id, const QString& row_status, bool fits) {
        if (from_vehicle()) {
            log(QStringLiteral("FMS-Alarmierung Fzg->Lst"));
            log(QStringLiteral("FMS-Status Auto-Update lokal"));
            fms_.alarm_fms_status_set(q_.ident, q_.status, q_.by_issi);
            if (fits) {
                log(QStringLiteral("FMS-Status Update remote"));
                fms_.alarm_fms_status_to_api(id, q_.ident, q_.status, q_.richtung, q_.journal);
                output(id);
                auto record = std::make_shared<TAlarmData>();
                record->FMS_RICHTUNG = q_.richtung;
                (q_.by_issi ? record->FMS_ISSI : record->FMS_KENNUNG) = q_.ident;
                record->FMS_STATUS = q_.status;
                record->AlarmZeit = ctx_.now();
                record->DataSource = dsFMS;
                ctx_.queues().ACTIONLIST_Queue.push({.Falarmfrom = QStringLiteral("FMS"),
                                                     .Falarmfromid = id,
                                                     .FAlarmData = std::move(record)});
            } else {
                log(QStringLiteral("FMS-Status Aktion nicht vorhanden"));
            }
        }
        if (to_vehicle() && q_.status == QLatin1String("3") &&
            (row_status == QLatin1String("*") || row_status == QLatin1String("3")))
            call_request(id);
    }

    void text_alarm_row(int id, const QString& regex, bool fits) {
        log(QStringLiteral("FMS-Text"));
        if (!fits) {
            log(QStringLiteral("keine Zuordnung für Status gefunden"));
            return;
        }
        if (regex.trimmed().isEmpty()) {
            forward(id);
            return;
        }
        log(QStringLiteral("regex:[") + regex + QStringLiteral("]"));
        if (q_.by_issi)
            return; // a status by ISSI has no text to test
        if (check_regex(q_.text, regex)) {
            log(QStringLiteral("regex erfolgreich"));
            forward(id);
        } else {
            log(QStringLiteral("regex nicht erfolgreich"));
        }
    }

    void status_alarm_row(int id, const QString& row_status, bool fits) {
        if (to_vehicle()) {
            log(QStringLiteral("FMS-Alarmierung Lst->Fzg"));
            if (q_.status == QLatin1String("3") && row_status == QLatin1String("*"))
                call_request(id);
            if (!fits) {
                log(QStringLiteral("FMS-Alarmierung Aktion nicht vorhanden"));
                return;
            }
        } else {
            log(QStringLiteral("FMS-Alarmierung Fzg->Lst"));
            if (!fits)
                return;
        }
        forward(id);
    }

    // A text or status alarm: alarm record, group alarm and output item.
    void forward(int id) {
        auto record = std::make_shared<TAlarmData>();
        (q_.by_issi ? record->FMS_ISSI : record->FMS_KENNUNG) = q_.ident;
        record->FMS_STATUS = q_.status;
        record->FMS_TEXT = q_.text;
        record->AlarmZeit = ctx_.now();
        record->DataSource = dsFMS;
        ctx_.alarm_list().add(std::move(record));
        fms_.alarm_fms_to_api(id, q_.ident, q_.text, q_.journal);
        output(id);
    }

    void output(int id) {
        if (!iow_)
            return;
        log(QStringLiteral("FMS-Status -> IOW"));
        ctx_.queues().IOW_Out_Queue.push({.Falarmfrom = QStringLiteral("FMS"), .Falarmfromid = id});
    }

    TPipelineContext& ctx_;
    TFmsIntake& fms_;
    const TFmsSearch& q_;
    const bool iow_;
};

// The rows of the query, each matched on its own: a failing row (an invalid expression) is
// logged and the others still run. False when the rows could not be read.
bool run_fms_search(TPipelineContext& ctx, TFmsIntake& fms, const TFmsSearch& search, const QString& sql,
                    const QVariantMap& params) {
    // The database lock is held for the query and its row loop (before any queue or list lock);
    // the status storage runs under it.
    const TSearchRows rows(ctx, sql, params, search.failure);
    if (!rows)
        return false;
    if (search.by_issi && ctx.debug_level() > 0)
        ctx.writelog(QStringLiteral("alarm_fms_search_issi gefunden:[%1]").arg(rows.size()));

    TFmsRowMatcher matcher(ctx, fms, search);
    for (const QVariantMap& row : rows) {
        try {
            matcher.match(row);
        } catch (...) {
            ctx.writelog(search.failure.arg(exception_text(std::current_exception())));
        }
    }
    return true;
}

} // namespace

bool TFmsIntake::alarm_fms_search_kennung(const TFMS_QueueObject& item) {
    const QString& kennung = item.Fkennung;
    const QString& status = item.Fstatus;
    const QString& text = item.Ftext;
    const QString& richtung = item.Frichtung;
    ctx_.writelog(
        QStringLiteral("OK alarm_fms_search_kennung: [%1][%2][%3][%4]").arg(kennung, status, richtung, text));
    ctx_.web_log().insert_webdata(dsFMS, QStringLiteral("FMS [%1][%2]").arg(kennung, status), false,
                                  asUnknown);
    const TFmsSearch search{false,        kennung,  status,
                            text,         richtung, QStringLiteral("!!! alarm_fms_search_kennung %1"),
                            item.Fjournal};
    return run_fms_search(ctx_, *this, search,
                          QStringLiteral("SELECT * FROM fms\n"
                                         "WHERE [KENNUNG]=:KENNUNG\n"
                                         "AND AKTIV<>0"),
                          {{QStringLiteral("KENNUNG"), kennung}});
}

bool TFmsIntake::alarm_fms_search_issi(const TFMS_QueueObject& item) {
    const QString& issi = item.Fissi;
    const QString& status = item.Fstatus;
    const QString& richtung = item.Frichtung;
    ctx_.writelog(QStringLiteral("OK alarm_fms_search_issi: issi:[%1] status:[%2] richtung:[%3]")
                      .arg(issi, status, richtung));
    ctx_.web_log().insert_webdata(dsFMS, QStringLiteral("FMS ISSI:[%1][%2]").arg(issi, status), false,
                                  asUnknown);
    const TFmsSearch search{true,         issi,     status,
                            QString(),    richtung, QStringLiteral("!!! alarm_fms_search_issi %1"),
                            item.Fjournal};
    return run_fms_search(ctx_, *this, search,
                          QStringLiteral("SELECT * FROM fms\n"
                                         "WHERE ( [ISSI]=:ISSI\n"
                                         "OR [ISSI]='*' )\n"
                                         "AND AKTIV<>0"),
                          {{QStringLiteral("ISSI"), issi}});
}
