/*
 * Runs text recognition for one SDS item and then sends out the requests it produced.
 * alarm_texterkennung reads the active kinds and hands each one to recognise_kind, which builds a
 * work list with the te_work_lines helpers and passes it to alarm_texterkennung_search. Each
 * recognition row found in a work line queues its API requests through
 * alarm_texterkennung_apidata_search, which skips doubles recorded in doubles_, and one
 * action-list item. send_queued then drains TEXTERKENNUNG_Queue into the forwarding after applying
 * the correction rules. TCall carries the SDS through these calls and records whether its alarm
 * record has already gone to an action-list item.
 */
#include "service/intake/texterkennung/texterkennung.h"

#include "common/alarmapi/api_key_masking.h"
#include "common/regex/regexpr_error.h"
#include "service/core/database/tdm_service.h"
#include "service/core/forwarding/alarm_forwarding.h"
#include "service/core/pipeline_context.h"
#include "service/core/queues/service_queues.h"
#include "service/intake/alarm_helpers.h"
#include "service/intake/texterkennung/te_double_list.h"
#include "service/intake/texterkennung/te_work_lines.h"

#include <QMutexLocker>
#include <exception>

namespace {

// A request that the forwarding refused this often is dropped.
constexpr int kMaxAttempts = 3;

// The exception text is read as UTF-8.
QString what(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

QString text_of(const QVariantMap& row, const char* column) {
    return row.value(QLatin1String(column)).toString();
}

} // namespace

void TTexterkennung::log(const QString& line) {
    ctx_.writelog(line);
}

// Nothing is logged when the SDS item carries no alarm record.
void TTexterkennung::log_alarmdata(const char* name, const PAlarmData& alarmdata) {
    if (alarmdata)
        log(QStringLiteral("%1 alarmdata assigned %2|%3")
                .arg(QLatin1String(name), alarmdata->Latitude, alarmdata->Longitude));
}

void TTexterkennung::alarm_texterkennung(const TSDS_QueueObject& sds) {
    const PAlarmData& alarmdata = sds.Falarmdata;
    // call only refers to sds, so it is valid only for the length of this call.
    TCall call{sds};
    try {
        if (ctx_.debug_level() > 0)
            log_alarmdata("alarm_texterkennung", alarmdata);
        TDM_service& dm = ctx_.database();
        QList<QVariantMap> kinds;
        {
            // The lock covers only the query. It is released before the kinds run, and their own
            // queries take it again.
            QMutexLocker db(&dm.db_lock());
            kinds = dm.query(QStringLiteral("SELECT * FROM typ_texterkennung WHERE AKTIV<>0 ORDER BY ID"));
        }
        for (const QVariantMap& row : std::as_const(kinds)) {
            const TTypTexterkennung kind = TTypTexterkennung::from_row(row);
            log(QStringLiteral("Typ Texterkennung:%1|%2").arg(kind.bezeichnung, QString::number(kind.typ)));
            // A kind whose expression does not compile is skipped; the other kinds still run.
            try {
                recognise_kind(kind, call);
            } catch (const TRegExprError& e) {
                log(QStringLiteral("!!! alarm_texterkennung [%1]").arg(what(e)));
            }
        }
    } catch (const std::exception& e) {
        log(QStringLiteral("!!! alarm_texterkennung [%1]").arg(what(e)));
    }
    // What has been recognised goes out now, even after a failure: it would otherwise wait for
    // the next SDS.
    send_queued();
}

void TTexterkennung::recognise_kind(const TTypTexterkennung& kind, TCall& call) {
    const int debug = ctx_.debug_level();
    // The helpers take a TLogCallback, so this adapter routes their lines into this object's log.
    const TLogCallback logger = [this](const QString& line) { log(line); };
    TTexterkennungWorkList work;
    // TYP 0 is a text search and TYP 1 a block selection. Any other TYP is ignored without a log
    // line.
    if (kind.typ == 0) {
        log(QStringLiteral("Text basiert:[%1]").arg(kind.bezeichnung));
        const QStringList lines = texterkennung_check_lines(
            call.sds.Ftext, alarm_texterkennung_get_linebreak_from_id(kind.linebreaktyp));
        if (debug > 0)
            log(QStringLiteral("Lines:%1").arg(lines.size()));
        if (debug > 1)
            texterkennung_log_lines(logger, QStringLiteral("checktext"), kind.bezeichnung, lines);
        work = texterkennung_text_work_list(kind, lines, debug, logger);
        if (!work.hit)
            return;
        log(QStringLiteral("work_on_data Lines:%1").arg(work.lines.size()));
        if (debug > 1)
            texterkennung_log_lines(logger, QStringLiteral("worktext"), kind.bezeichnung, work.lines);
        // The search text is removed only after the hit. It cannot change which lines were
        // selected, only what the rows are matched against.
        if (kind.deletesearchtext) {
            log(QStringLiteral("workdata suchtext entfernen Lines:%1").arg(work.lines.size()));
            work.lines = texterkennung_remove_searchtext(work.lines, kind.searchtext);
            if (debug > 1) {
                log(QStringLiteral("workdata ohne Suchtext Lines:%1").arg(work.lines.size()));
                for (qsizetype i = 0; i < work.lines.size(); ++i)
                    log(QStringLiteral("line:[%1]=>[%2]").arg(i, 2).arg(work.lines.at(i)));
            }
        }
    } else if (kind.typ == 1) {
        log(QStringLiteral("Zeilen basiert:[%1]").arg(kind.bezeichnung));
        // Block kinds cut the raw SDS text themselves; LINEBREAKTYP is not looked up here.
        work = texterkennung_block_work_list(kind, call.sds.Ftext, logger);
        if (!work.hit)
            return;
    } else {
        return;
    }
    // The kind's ID becomes the TYPID that selects its recognition rows and tags their requests.
    alarm_texterkennung_search(call, work.lines, kind.id);
}

void TTexterkennung::alarm_texterkennung_search(TCall& call, const QStringList& work, int typid) {
    const int debug = ctx_.debug_level();
    if (debug > 0) {
        log(QStringLiteral("alarm_texterkennung_search Lines:%1").arg(work.size()));
        for (qsizetype i = 0; i < work.size(); ++i)
            log(QStringLiteral("%1:%2").arg(i, 2).arg(work.at(i)));
        log_alarmdata("alarm_texterkennung_search", call.sds.Falarmdata);
    }
    TDM_service& dm = ctx_.database();
    QList<QVariantMap> rows;
    {
        QMutexLocker db(&dm.db_lock());
        rows = dm.query(
            QStringLiteral("SELECT * FROM texterkennung WHERE TYPID=:TYPID AND AKTIV<>0 ORDER BY ID"),
            {{QStringLiteral("TYPID"), typid}});
    }
    for (const QVariantMap& row : std::as_const(rows)) {
        const int id = row.value(QStringLiteral("ID")).toInt();
        const QString searchtext = text_of(row, "SEARCHTEXT");
        const QString regex = text_of(row, "REGEX");
        if (debug > 2)
            log(QStringLiteral("alarm_texterkennung_search:[%1]").arg(text_of(row, "BEZEICHNUNG")));
        if (debug > 0) {
            if (!searchtext.isEmpty())
                log(QStringLiteral("=> SEARCHTEXT [%1]").arg(searchtext));
            if (!regex.isEmpty())
                log(QStringLiteral("=> REGEX [%1]").arg(regex));
        }
        qsizetype found = -1;
        // A row whose expression does not compile is skipped; the other rows still run.
        try {
            // The loop stops at the first line that matches, and found holds its index. For
            // example, with work ["A", "B foo"] and search text "foo", found is 1.
            for (qsizetype i = 0; i < work.size() && found < 0; ++i) {
                const QString& line = work.at(i);
                log(QStringLiteral("prüfe Zeile %1:%2").arg(i, 2).arg(line));
                // The search text is matched case-sensitively. A row matches on either its search
                // text or its expression.
                if ((!searchtext.isEmpty() && line.contains(searchtext)) ||
                    (!regex.isEmpty() && check_regex(line, regex)))
                    found = i;
            }
        } catch (const TRegExprError& e) {
            log(QStringLiteral("!!! alarm_texterkennung [%1]").arg(what(e)));
            // A row whose expression fails queues neither API requests nor an action-list item.
            continue;
        }
        if (found < 0)
            continue;
        log(QStringLiteral("=> gefunden in Zeile [%1][%2]").arg(found).arg(work.at(found)));
        // The API requests are queued before the action-list item, once per matching row.
        alarm_texterkennung_apidata_search(call, id, typid);
        ctx_.queues().ACTIONLIST_Queue.push({.Falarmfrom = QStringLiteral("TEXTERKENNUNG"),
                                             .Falarmfromid = id,
                                             .Ftext = call.sds.Ftext,
                                             .FAlarmData = record_for_action_list(call)});
    }
}

// The first matching row takes the shared record itself, and each later row gets a separate copy.
// For example, with two matching rows, the first item holds the original and the second a copy, so
// at most one action-list item holds the SDS item's own record object.
PAlarmData TTexterkennung::record_for_action_list(TCall& call) const {
    if (!call.sds.Falarmdata)
        return nullptr;
    if (!call.record_handed_over) {
        call.record_handed_over = true;
        return call.sds.Falarmdata;
    }
    return std::make_shared<TAlarmData>(*call.sds.Falarmdata);
}

void TTexterkennung::alarm_texterkennung_apidata_search(TCall& call, int texterkennungid, int typid) {
    log(QStringLiteral("alarm_texterkennung_apidata_search typid:[%1] texterkennungid:[%2]")
            .arg(typid)
            .arg(texterkennungid));
    if (ctx_.debug_level() > 0)
        log_alarmdata("alarm_texterkennung_apidata_search", call.sds.Falarmdata);
    try {
        TDM_service& dm = ctx_.database();
        // Unlike the other queries, the lock here is held for the whole row loop, including the
        // double test and the queue push.
        QMutexLocker db(&dm.db_lock());
        const QList<QVariantMap> rows = dm.query(
            QStringLiteral(
                "SELECT * FROM api_texterkennung WHERE TEXTERKENNUNGID=:TEXTERKENNUNGID AND AKTIV<>0 "
                "ORDER BY ID"),
            {{QStringLiteral("TEXTERKENNUNGID"), texterkennungid}});
        for (const QVariantMap& row : rows) {
            const QString apikey = text_of(row, "APIKEY");
            const QString gruppenkuerzel = text_of(row, "GRUPPENKUERZEL");
            const QString nachricht = text_of(row, "NACHRICHT");
            const int textverarbeitungid = row.value(QStringLiteral("TEXTVERARBEITUNGID")).toInt();
            log(QStringLiteral("alarm_texterkennung_apidata_search:%1|%2|%3")
                    .arg(customer_number(apikey), gruppenkuerzel, nachricht));
            // A request counted as a double is skipped, but the other API links of the row still
            // run.
            if (alarm_texterkennung_is_double(apikey, gruppenkuerzel, nachricht)) {
                log(QStringLiteral("=> ignorieren, schon vorhanden"));
                continue;
            }
            try {
                // The push comes before the double-list entry. If the push throws, nothing is
                // recorded, so a later row can queue the same request again.
                ctx_.queues().TEXTERKENNUNG_Queue.push(
                    follow_on(call.sds, TTE_QueueObject{.Ftypid = typid,
                                                        .Fapikey = apikey,
                                                        .Fgruppenkuerzel = gruppenkuerzel,
                                                        .Fnachricht = nachricht,
                                                        .Frequestapp = call.sds.Frequestapp,
                                                        .Falarmdata = call.sds.Falarmdata,
                                                        .Ftextverarbeitungid = textverarbeitungid,
                                                        .Ftext = call.sds.Ftext}));
                // The entry is stamped with ctx_.now(), and the later double tests compare against
                // that time.
                doubles_.append({typid, apikey, gruppenkuerzel, nachricht, call.sds.Frequestapp,
                                 textverarbeitungid, ctx_.now()});
            } catch (const std::exception& e) {
                log(QStringLiteral("!!! TEXTERKENNUNG_Queue.Enqueue [%1]").arg(what(e)));
            }
        }
    } catch (const std::exception& e) {
        // A database failure ends the API search for this row only. The caller still queues the
        // row's action-list item.
        log(QStringLiteral("!!! alarm_texterkennung_apidata_search [%1]").arg(what(e)));
    }
}

// If the double test throws, the request is treated as new and still goes out.
bool TTexterkennung::alarm_texterkennung_is_double(const QString& apikey, const QString& gruppenkuerzel,
                                                   const QString& nachricht) {
    try {
        return doubles_.is_double(apikey, gruppenkuerzel, nachricht, ctx_.now(), ctx_.debug_level(),
                                  [this](const QString& line) { log(line); });
    } catch (const std::exception& e) {
        log(QStringLiteral("!!! alarm_texterkennung_is_double [%1]").arg(what(e)));
        return false;
    }
}

QList<TSuchenRegEx> TTexterkennung::alarm_texterkennung_get_regex() {
    QList<TSuchenRegEx> rules;
    try {
        TDM_service& dm = ctx_.database();
        QMutexLocker db(&dm.db_lock());
        const QList<QVariantMap> rows = dm.query(
            QStringLiteral("SELECT * FROM texterkennung WHERE ERSETZEN<>0 AND AKTIV<>0 ORDER BY ID"));
        // Each rule keeps its row's TYPID; send_queued passes the item's type id next to the rules
        // to texterkennung_corrections.
        for (const QVariantMap& row : rows)
            rules << TSuchenRegEx{text_of(row, "REGEX"), text_of(row, "BEZEICHNUNG"), QStringLiteral("m"),
                                  row.value(QStringLiteral("TYPID")).toInt()};
    } catch (const std::exception& e) {
        log(QStringLiteral("!!! alarm_texterkennung_get_regex [%1]").arg(what(e)));
    }
    return rules;
}

void TTexterkennung::send_queued() {
    auto& queue = ctx_.queues().TEXTERKENNUNG_Queue;
    try {
        // The rules are read once per send, before the loop, and are shared by every queued item.
        const QList<TSuchenRegEx> rules = alarm_texterkennung_get_regex();
        log(QStringLiteral("SuchenRegExList.Count:[%1]").arg(rules.size()));
        // The head item stays queued until the forwarding has taken its request.
        while (TTE_QueueObject* item = queue.peek()) {
            log(QStringLiteral("auslösen:%1|%2|%3")
                    .arg(customer_number(item->Fapikey), item->Fgruppenkuerzel, item->Fnachricht));
            QString message = item->Fnachricht;
            // The [TEXT] placeholder, matched in any case, is replaced by the item's own SDS text
            // before the corrections run.
            message.replace(QLatin1String("[TEXT]"), item->Ftext, Qt::CaseInsensitive);
            message = texterkennung_corrections(message, rules, item->Ftypid, ctx_.debug_level(),
                                                [this](const QString& line) { log(line); });
            if (!forwarding_.alarm_texterkennung_to_api(item->Fapikey, item->Fgruppenkuerzel, message,
                                                        item->Ftextverarbeitungid, item->Ftext,
                                                        item->Fjournal)) {
                // It stays first in the queue for the next call, but never blocks it for good.
                if (++item->Ffailures < kMaxAttempts)
                    break;
                // For example, a refusal on the first call makes Ffailures 1, and the item stays
                // queued. The second refusal makes it 2, and it still stays. At the third refusal
                // it reaches kMaxAttempts, so the item is logged and falls through to dequeue.
                log(QStringLiteral("!!! alarm_texterkennung item dropped after %1 failed attempts")
                        .arg(kMaxAttempts));
            }
            // Both an accepted item and one refused for the third time leave the queue here.
            queue.dequeue();
        }
    } catch (const std::exception& e) {
        // An exception leaves the head item queued without counting it as a failed attempt.
        log(QStringLiteral("!!! alarm_texterkennung [%1]").arg(what(e)));
    }
    log(QStringLiteral("nach Auslösung count:%1").arg(queue.count()));
}
