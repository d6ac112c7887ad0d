/*
 * Holds the IO-Warrior pin settings and evaluates input changes. The two settings reads append
 * rows of `IOW` and then `api_iow_out` to IOWList, and find() scans it in that order, so the first
 * matching entry decides hold time and inversion. iow_dataevent queues each change while the
 * pipeline is open. alarm_iow_in later matches the change against the active `iow` rows, then
 * forwards at once or arms or clears an on-delay entry. Replayed changes wait in held_, guarded by
 * held_mutex_, until a live ON of the same input drops them or inputs_read decides them by the
 * current level.
 */
#include "service/intake/iow/iow_intake.h"

#include "service/core/database/tdm_service.h"
#include "service/core/forwarding/alarm_forwarding.h"
#include "service/core/journal/journal.h"
#include "service/core/pipeline_context.h"
#include "service/core/queues/service_queues.h"
#include "service/core/weblog/weblog.h"

#include <algorithm>
#include <exception>
#include <iterator>

namespace {

QString pin_name(int port, int device) {
    // Port 1 and device 5 give "1.5". left(3) cuts longer text: port 12 with device 3 gives "12.",
    // and port 1 with device 12 gives "1.1".
    return QStringLiteral("%1.%2").arg(port).arg(device).left(3);
}

QString what(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

// The line of a replayed input change that raises nothing itself, with what was found at the start.
QString replay_line(const TIOW_In_QueueObject& item, const QString& found) {
    return QStringLiteral("!! Journal: IOW-Eingang [%1] Port:[%2.%3] beim Start %4")
        .arg(item.Fserialnumber)
        .arg(item.Fport)
        .arg(item.Fdevice)
        .arg(found);
}

} // namespace

void TIowIntake::iow_read_settings_in() {
    try {
        TDM_service& dm = ctx_.database();
        QMutexLocker db(&dm.db_lock());
        const QList<QVariantMap> rows = dm.query(QStringLiteral("SELECT * FROM IOW"));
        ctx_.writelog(QStringLiteral("IOW IN einlesen [%1]").arg(rows.size()));
        for (const QVariantMap& row : rows) {
            // Each `IOW` row keeps its own TIMEOUT. An exception stops the loop, and the entries
            // appended before it stay in the list.
            IOWList.push_back({.Seriennummer = row.value(QStringLiteral("SERIALNUMBER")).toString(),
                               .Port = row.value(QStringLiteral("PORT")).toString(),
                               .Timeout = row.value(QStringLiteral("TIMEOUT")).toInt(),
                               .Inverted = row.value(QStringLiteral("INVERTIERT")).toBool()});
        }
    } catch (const std::exception& e) {
        ctx_.writelog(QStringLiteral("!!! iow_read_settings_in [%1]").arg(what(e)));
    }
}

void TIowIntake::iow_read_settings_out() {
    try {
        TDM_service& dm = ctx_.database();
        QMutexLocker db(&dm.db_lock());
        const QList<QVariantMap> rows = dm.query(QStringLiteral("SELECT * FROM api_iow_out"));
        ctx_.writelog(QStringLiteral("IOW OUT einlesen [%1]").arg(rows.size()));
        for (const QVariantMap& row : rows) {
            // Output rows get a fixed hold time of 10, the same value iow_getholdtime answers for
            // a pin with no setting.
            TIOWdata d{.Seriennummer = row.value(QStringLiteral("SERIALNUMBER")).toString(),
                       .Port = row.value(QStringLiteral("PORT")).toString(),
                       .Timeout = 10,
                       .Inverted = row.value(QStringLiteral("INVERTIERT")).toBool()};
            ctx_.writelog(d.Inverted
                              ? QStringLiteral("IOW OUT invertiert:[%1][%2]").arg(d.Seriennummer, d.Port)
                              : QStringLiteral("IOW OUT:[%1][%2]").arg(d.Seriennummer, d.Port));
            IOWList.push_back(std::move(d));
        }
    } catch (const std::exception& e) {
        ctx_.writelog(QStringLiteral("!!! iow_read_settings_out [%1]").arg(what(e)));
    }
    // Also runs after a caught failure; the count covers the entries of both reads.
    if (ctx_.debug_level() > 1)
        ctx_.writelog(QStringLiteral("IOWList.Count:%1").arg(IOWList.size()));
}

const TIOWdata* TIowIntake::find(const QString& serialnumber, const QString& pin) const {
    for (const TIOWdata& d : IOWList) {
        // An entry with an empty serial number matches that pin on any device. Because the scan
        // stops at the first hit, an earlier entry shadows a later one for the same pin, whether
        // it is specific or not.
        if (d.Port == pin && (d.Seriennummer == serialnumber || d.Seriennummer.isEmpty()))
            return &d;
    }
    return nullptr;
}

void TIowIntake::iow_dataevent(const QString& serialnumber, int port, int device, bool status_on) {
    ctx_.writelog(QStringLiteral("IOW-Data:[%1] Port:[%2.%3] %4")
                      .arg(serialnumber)
                      .arg(port)
                      .arg(device)
                      .arg(status_on ? QStringLiteral("ON") : QStringLiteral("OFF")));
    // With the pipeline closed, the change is only logged: nothing is queued and held replays stay
    // held.
    if (!ctx_.pipeline_open())
        return;
    ctx_.queues().IOW_In_Queue.push(journaled(
        ctx_, TIOW_In_QueueObject{
                  .Fserialnumber = serialnumber, .Fport = port, .Fdevice = device, .Fstatus_on = status_on}));
    // Only an ON drops the held replays of the same serial number, port and device, after the live
    // change is already queued. An OFF leaves them for inputs_read.
    if (status_on)
        drop_replayed(serialnumber, port, device);
}

int TIowIntake::iow_getholdtime(const QString& serialnumber, int port, int device) {
    const TIOWdata* d = find(serialnumber, pin_name(port, device));
    if (!d)
        return 10;
    ctx_.writelog(QStringLiteral("IOW gefunden, Timeout:%1").arg(d->Timeout));
    return d->Timeout;
}

bool TIowIntake::iow_getinverted(const QString& serialnumber, int port, int device) {
    const QString pin = pin_name(port, device);
    ctx_.writelog(
        QStringLiteral("IOW suche [%1][%2][%3][%4]").arg(serialnumber).arg(port).arg(device).arg(pin));
    const TIOWdata* d = find(serialnumber, pin);
    if (!d)
        return false;
    if (ctx_.debug_level() > 1)
        ctx_.writelog(QStringLiteral("IOW -> gefunden, iow_getinverted [%1][%2.%3]")
                          .arg(serialnumber)
                          .arg(port)
                          .arg(device));
    if (d->Inverted)
        ctx_.writelog(QStringLiteral("IOW -> gefunden, Inverted:JA"));
    return d->Inverted;
}

bool TIowIntake::alarm_iow_in(const TIOW_In_QueueObject& item) {
    const QString& serialnumber = item.Fserialnumber;
    const int port = item.Fport;
    const int device = item.Fdevice;
    const bool status_on = item.Fstatus_on;
    try {
        const QString pin = pin_name(port, device);
        const QString state = status_on ? QStringLiteral("ON") : QStringLiteral("OFF");
        if (ctx_.debug_level() > 0)
            ctx_.writelog(QStringLiteral("alarm_iow_in:[%1][%2.%3] %4")
                              .arg(serialnumber)
                              .arg(port)
                              .arg(device)
                              .arg(state));
        // Written before the query, so every evaluated change appears in the web log even when no
        // row matches.
        ctx_.web_log().insert_webdata(dsIOW, QStringLiteral("IOW IN [%1][%2]").arg(serialnumber, pin), false,
                                      asUnknown);

        QList<QVariantMap> rows;
        {
            TDM_service& dm = ctx_.database();
            QMutexLocker db(&dm.db_lock());
            // Matches active rows for this pin whose serial number equals the device's or is
            // empty.
            rows = dm.query(
                QStringLiteral("SELECT * FROM iow WHERE [PORT]=:PORT AND ( (SERIALNUMBER=:SERIALNUMBER) "
                               "OR (SERIALNUMBER='') ) AND [AKTIV]<>0"),
                {{QStringLiteral("PORT"), pin}, {QStringLiteral("SERIALNUMBER"), serialnumber}});
        }
        TServiceQueues& queues = ctx_.queues();
        for (const QVariantMap& row : std::as_const(rows)) {
            const int id = row.value(QStringLiteral("ID")).toInt();
            const int ondelay = row.value(QStringLiteral("ONDELAY")).toInt();
            ctx_.web_log().insert_webdata(dsIOW, QStringLiteral("IOW Auswertung aktiv [%1]").arg(pin), false,
                                          asUnknown);
            ctx_.writelog(QStringLiteral("alarm_iow_in ondelay:[%1]").arg(ondelay));
            // Four cases. An on-delay with ON arms the delay. An on-delay with OFF cancels a
            // pending delay. No delay with ON forwards the alarm and queues IOW output and the
            // action list with the row id. No delay with OFF does nothing.
            if (ondelay != 0 && status_on) {
                ctx_.writelog(QStringLiteral("alarm_iow_in setze ondelay:[%1]").arg(ondelay));
                alarm_iow_in_ondelay_add(id, ondelay, item);
            } else if (ondelay != 0) {
                ctx_.writelog(QStringLiteral("alarm_iow_in lösche ondelay:[%1]").arg(ondelay));
                alarm_iow_in_ondelay_delete(id);
            } else if (status_on) {
                forwarding_.alarm_iow_in_to_api(id, item.Fjournal);
                queues.IOW_Out_Queue.push({.Falarmfrom = QStringLiteral("IOW"), .Falarmfromid = id});
                queues.ACTIONLIST_Queue.push({.Falarmfrom = QStringLiteral("IOW"), .Falarmfromid = id});
            }
        }
    } catch (const std::exception& e) {
        // Logged and done: the change is not tried again.
        ctx_.writelog(QStringLiteral("!!! alarm_iow_in [%1]").arg(what(e)));
    }
    // Answers true on every path, a caught exception included.
    return true;
}

void TIowIntake::alarm_iow_in_ondelay_add(int id, int seconds, const TIOW_In_QueueObject& input) {
    auto& list = ctx_.queues().IOW_In_OnDelay_Queue;
    // A pending entry for the same row id makes a new ON a no-op. With a 30 s delay armed at t=0,
    // a second ON at t=20 leaves the alarm due at t=30.
    for (int i = 0; i < list.count(); ++i) {
        const TIOW_In_OnDelay_QueueObject* o = list.item(i);
        if (o && o->Falarmfromid == id) {
            ctx_.writelog(
                QStringLiteral("gefunden IOW-In-OnDelay [%1][%2], ignoriere").arg(o->Falarmfrom).arg(id));
            return;
        }
    }
    const QDateTime now = ctx_.now();
    // Falarmtime is when the delayed alarm is due. Factiontime records the arming moment, which
    // the delete step uses to log how long the input was on.
    list.push(follow_on(input, TIOW_In_OnDelay_QueueObject{.Falarmfrom = QStringLiteral("IOW"),
                                                           .Falarmfromid = id,
                                                           .Falarmtime = now.addSecs(seconds),
                                                           .Factiontime = now}));
    ctx_.writelog(
        QStringLiteral("erzeuge Neu IOW-In-OnDelay [IOW][%1] delayseconds:[%2]").arg(id).arg(seconds));
}

void TIowIntake::alarm_iow_in_ondelay_delete(int id) {
    auto& list = ctx_.queues().IOW_In_OnDelay_Queue;
    const QDateTime now = ctx_.now();
    // Walks backwards so that remove(i) never shifts an entry not yet visited; every entry of the
    // id is removed.
    for (int i = list.count() - 1; i >= 0; --i) {
        const TIOW_In_OnDelay_QueueObject* o = list.item(i);
        if (!o || o->Falarmfromid != id)
            continue;
        ctx_.writelog(QStringLiteral("lösche IOW-In-OnDelay [%1][%2] ontime:[%3]")
                          .arg(o->Falarmfrom)
                          .arg(id)
                          .arg(o->Factiontime.secsTo(now)));
        list.remove(i);
    }
}

void TIowIntake::hold_replayed(TIOW_In_QueueObject item) {
    std::lock_guard lock(held_mutex_);
    held_.push_back(std::move(item));
}

void TIowIntake::drop_replayed(const QString& serialnumber, int port, int device) {
    // Matches are collected under the lock and logged after it is released, so writelog never runs
    // while held_mutex_ is held.
    std::vector<TIOW_In_QueueObject> dropped;
    {
        std::lock_guard lock(held_mutex_);
        const auto other = [&](const TIOW_In_QueueObject& item) {
            return item.Fserialnumber != serialnumber || item.Fport != port || item.Fdevice != device;
        };
        // stable_partition keeps the other inputs at the front in their original order. The
        // matching items move to the tail, which is moved out and then erased.
        const auto first = std::stable_partition(held_.begin(), held_.end(), other);
        std::move(first, held_.end(), std::back_inserter(dropped));
        held_.erase(first, held_.end());
    }
    // Their journal rows go with them: the reported ON, queued with a row of its own, raises the
    // alarm.
    for (const TIOW_In_QueueObject& item : dropped)
        ctx_.writelog(replay_line(item, QStringLiteral("an: Alarm mit der neuen Meldung")));
}

void TIowIntake::inputs_read(const TInputLevel& level) {
    std::vector<TIOW_In_QueueObject> held;
    {
        std::lock_guard lock(held_mutex_);
        held.swap(held_);
    }
    for (TIOW_In_QueueObject& item : held) {
        const std::optional<bool> on = level(item.Fserialnumber, item.Fport, item.Fdevice);
        // An unreadable input counts as off. An active input is queued only while the pipeline is
        // open; otherwise it is discarded without a log line.
        if (on.value_or(false)) {
            if (ctx_.pipeline_open())
                ctx_.queues().IOW_In_Queue.push(std::move(item));
            continue;
        }
        // Its journal row goes with the item.
        ctx_.writelog(replay_line(item, on.has_value() ? QStringLiteral("aus: kein Alarm")
                                                       : QStringLiteral("nicht lesbar: kein Alarm")));
    }
}
