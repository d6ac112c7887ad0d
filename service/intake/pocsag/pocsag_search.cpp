// POCSAG search: runs in the main thread, from the dispatcher, once per POCSAG queue item. It
// selects the active pocsag rows of the RIC and sub-address (or "*"), applies each row's regular
// expression, express-alarm mode and coordinate switch, records the alarm and queues the
// alarm-API, output and action-list items.
//
// A sub-address has two spellings: the administration program stores "0" to "3" for the pager's
// "a" to "d", while a decoder may write either. The search takes a row stored in either spelling
// for a telegram in either spelling, letters in either case; the lookup stays on the (RIC, SUB)
// index, whose collation ignores case.
//
// Each row is handled in a guard of its own: a row whose expression is invalid or whose step
// fails is logged ("!!! alarm_pocsag_search ...") and the other rows of the telegram are still
// matched. Within a row, a failing expression counts as a miss, and a failing coordinate search
// as no coordinates: the row's output and action-list items are queued all the same.
#include "service/core/alarms/alarm_list.h"
#include "service/core/alarms/checkevent_list.h"
#include "service/core/alarms/pocsag_sub.h"
#include "service/core/database/tdm_service.h"
#include "service/core/pipeline_context.h"
#include "service/core/queues/service_queues.h"
#include "service/intake/alarm_helpers.h"
#include "service/intake/geo/geo_class.h"
#include "service/intake/pocsag/pocsag_intake.h"

#include <exception>

namespace {

const QString kPocsagRows = QStringLiteral("SELECT * FROM pocsag\n"
                                           "WHERE [RIC]=:RIC\n"
                                           "AND [SUB] IN (:SUB, :OTHERSUB, '*')\n"
                                           "AND AKTIV<>0");

QString error_text(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return QString::fromLocal8Bit(ex.what());
    } catch (...) {
        return QStringLiteral("unbekannter Fehler");
    }
}

PAlarmData pocsag_record(const TPOCSAG_QueueObject& t) {
    auto r = std::make_shared<TAlarmData>();
    r->POCSAG_RIC = t.Fric;
    r->POCSAG_SUB = t.Fsub;
    r->POCSAG_TEXT = t.Ftext;
    r->AlarmZeit = t.Fuhrzeit;
    r->DataSource = dsPOCSAG;
    return r;
}

} // namespace

bool TPocsagIntake::alarm_pocsag_search(const TPOCSAG_QueueObject& telegram) {
    const auto log_failure = [this](std::exception_ptr e) {
        ctx_.writelog(QStringLiteral("!!! alarm_pocsag_search ") + error_text(e));
    };
    const QString& ric = telegram.Fric;
    const QString& sub = telegram.Fsub;
    const QString& text = telegram.Ftext;
    if (ctx_.debug_level() > 0)
        ctx_.writelog(QStringLiteral("alarm_pocsag_search:[%1|%2]").arg(ric, sub));

    // A twin that was queued before the alarm of its first delivery was recorded.
    if (pocsag_double_hits(ric, sub, text, telegram.Fuhrzeit) > 0) {
        ctx_.writelog(QStringLiteral("RIC Doppelalarm (ignoriert):[%1|%2][%3]").arg(ric, sub, text));
        return true;
    }

    QList<QVariantMap> rows;
    try {
        rows = ctx_.database().query(kPocsagRows,
                                     {{QStringLiteral("RIC"), ric},
                                      {QStringLiteral("SUB"), sub},
                                      {QStringLiteral("OTHERSUB"), pocsag_sub_other_spelling(sub)}});
    } catch (...) {
        log_failure(std::current_exception());
        return false; // nothing done yet: the dispatcher tries the item again
    }
    if (rows.isEmpty()) {
        ctx_.writelog(QStringLiteral("RIC [%1|%2] nicht im System gefunden").arg(ric, sub));
        return true;
    }

    bool handed_over = false;
    for (const QVariantMap& row : std::as_const(rows)) {
        try {
            handed_over = alarm_pocsag_search_row(row, telegram) || handed_over;
        } catch (...) {
            log_failure(std::current_exception());
        }
    }
    if (handed_over)
        EmptyExpressAlarmlist();
    return true;
}

bool TPocsagIntake::alarm_pocsag_search_row(const QVariantMap& row, const TPOCSAG_QueueObject& t) {
    const auto s = ctx_.settings();
    const int id = row.value(QStringLiteral("ID")).toInt();
    const QString ric_sub = QStringLiteral("[%1|%2]").arg(t.Fric, t.Fsub);
    const auto log_failure = [this](std::exception_ptr e) {
        ctx_.writelog(QStringLiteral("!!! alarm_pocsag_search ") + error_text(e));
    };

    // A supervised test address only reports that it is alive.
    if (row.value(QStringLiteral("CHECKINTERVAL")).toInt() >= 1) {
        ctx_.writelog(QStringLiteral("kein Alarm, nur Update"));
        ctx_.checkevent_list().checkevent_update(dsPOCSAG, id, ctx_.now());
        return false;
    }

    PAlarmData record = pocsag_record(t); // travels with the action-list item
    const QString regex = row.value(QStringLiteral("REGEX")).toString();
    // The row's expression: true when it is empty or matches; a failing expression is logged and
    // counts as a miss.
    const auto regex_passes = [&] {
        if (regex.trimmed().isEmpty())
            return true;
        ctx_.writelog(QStringLiteral("regex:[%1]").arg(regex));
        bool matched = false;
        try {
            matched = check_regex(t.Ftext, regex);
        } catch (...) {
            log_failure(std::current_exception());
        }
        ctx_.writelog(matched ? QStringLiteral("regex erfolgreich")
                              : QStringLiteral("regex nicht erfolgreich"));
        return matched;
    };

    bool handed_over = false;
    switch (row.value(QStringLiteral("EXPRESSALARM")).toInt()) {
    case 0:
        ctx_.writelog(QStringLiteral("RIC normaler Alarm ") + ric_sub);
        if (regex_passes()) {
            ctx_.alarm_list().add(pocsag_record(t));
            if (ctx_.pipeline_open())
                ctx_.queues().POCSAG_API_Queue.push(
                    follow_on(t, TPOCSAG_API_QueueObject{.Fricid = id,
                                                         .Fric = t.Fric,
                                                         .Fsub = t.Fsub,
                                                         .Ftext = t.Ftext,
                                                         .Frequestapp = t.Frequestapp}));
        }
        break;
    case 1:
        ctx_.writelog(QStringLiteral("EA RIC-Gruppe ") + ric_sub);
        alarm_pocsag_ea_add(id, t.Fric, t.Fsub, t.Fuhrzeit, t.Frequestapp);
        break;
    case 2:
        ctx_.writelog(QStringLiteral("EA RIC-Text ") + ric_sub);
        if (regex_passes() && alarm_pocsag_ea_to_api(t)) {
            ctx_.writelog(QStringLiteral("Übergabe erfolgreich"));
            handed_over = true;
            ctx_.alarm_list().add(pocsag_record(t));
        }
        break;
    default:
        ctx_.writelog(QStringLiteral("!!! undefiniert"));
        break;
    }

    switch (row.value(QStringLiteral("SONDERFALL")).toInt()) {
    case 0:
        ctx_.writelog(QStringLiteral("RIC normaler Alarm ") + ric_sub);
        break;
    case 1:
        ctx_.writelog(
            QStringLiteral("RIC Koordinaten verarbeiten Alarm [%1|%2|%3]").arg(t.Fric, t.Fsub, t.Ftext));
        try {
            TGEOClass geo;
            geo.setLogging([this](const QString& line) { ctx_.writelog(line); });
            geo.setLogging_Level(ctx_.debug_level());
            if (geo.set_text(t.Ftext)) {
                TPocsagKoordinaten k;
                k.KoordinatenRIC = t.Fric;
                k.KoordinatenSUB = t.Fsub;
                k.KoordinatenTEXT = t.Ftext;
                k.KoordinatenLAT = geo.get_latitude();
                k.KoordinatenLONG = geo.get_longitude();
                k.AlarmZeit = ctx_.now();
                koordinaten_.append(k);
                record->Latitude = k.KoordinatenLAT;
                record->Longitude = k.KoordinatenLONG;
                ctx_.writelog(QStringLiteral("RIC Koordinaten Latitude:[%1] Longitude:[%2]")
                                  .arg(k.KoordinatenLAT, k.KoordinatenLONG));
            } else {
                ctx_.writelog(QStringLiteral("!! Keine Koordinaten gefunden in [%1]").arg(t.Ftext));
            }
        } catch (...) {
            log_failure(std::current_exception());
        }
        break;
    default:
        break;
    }

    if (ctx_.pipeline_open()) {
        if (s->iow.aktiv)
            ctx_.queues().IOW_Out_Queue.push({.Falarmfrom = QStringLiteral("POCSAG"), .Falarmfromid = id});
        ctx_.queues().ACTIONLIST_Queue.push({.Falarmfrom = QStringLiteral("POCSAG"),
                                             .Falarmfromid = id,
                                             .Ftext = t.Ftext,
                                             .FAlarmData = record});
    }
    return handed_over;
}
