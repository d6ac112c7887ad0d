/*
 * Holds two in-memory source lists, loaded from the websocket and timer tables, each behind its
 * own mutex, and works the cloud link's messages. websocket_dataevent only queues the raw text.
 * websockets_work parses it with read_cloud_message, and for each port identifier it stamps the
 * matching timer's Lastrun and, when IOW is active and the pipeline open, pushes an IOW output
 * item for the matching WebSocket source. Readers get copies of the lists. stop_timer_sources
 * empties the timer list under its lock and logs the stop, and free_websocket_list clears the
 * WebSocket list.
 */
#include "service/intake/cloud/cloud_events.h"

#include "common/alarmapi/api_key_masking.h"
#include "common/text/exception_text.h"
#include "common/text/log_safe.h"
#include "service/core/database/tdm_service.h"
#include "service/core/pipeline_context.h"
#include "service/core/queues/service_queues.h"
#include "service/intake/cloud/cloud_message.h"

#include <exception>

void TCloudEvents::websockets_start() {
    try {
        TDM_service& dm = ctx_.database();
        // The database lock is held across the loop and the list lock is taken inside it, so the
        // lock order here is database first, then list.
        QMutexLocker db(&dm.db_lock());
        for (const QVariantMap& row : dm.query(QStringLiteral("SELECT * FROM websocket"))) {
            const QString identifier = row.value(QStringLiteral("IDENTIFIER")).toString();
            ctx_.writelog(QStringLiteral("WebSocket Start: [%1][%2]")
                              .arg(row.value(QStringLiteral("BEZEICHNUNG")).toString(), identifier));
            // The list lock is taken per row and released before the next row is read.
            std::lock_guard lock(WebSocketListLock);
            WebSocketList.push_back(
                {.ID = row.value(QStringLiteral("ID")).toInt(), .Identifier = identifier});
        }
    } catch (...) {
        ctx_.writelog(
            QStringLiteral("!!! websockets_start [%1]").arg(exception_text(std::current_exception())));
    }
}

void TCloudEvents::timer_start() {
    try {
        TDM_service& dm = ctx_.database();
        QMutexLocker db(&dm.db_lock());
        for (const QVariantMap& row : dm.query(QStringLiteral("SELECT * FROM timer"))) {
            const QString identifier = row.value(QStringLiteral("IDENTIFIER")).toString();
            // A non-numeric TIMERINTERVAL reads as 0. Lastrun stays unset until a port message
            // refreshes it.
            const int interval = row.value(QStringLiteral("TIMERINTERVAL")).toInt();
            ctx_.writelog(QStringLiteral("Timer Start: [%1][%2]").arg(identifier).arg(interval));
            std::lock_guard lock(timer_list_lock_);
            TimerList.push_back({.ID = row.value(QStringLiteral("ID")).toInt(),
                                 .Identifier = identifier,
                                 .Interval = interval});
        }
    } catch (...) {
        ctx_.writelog(QStringLiteral("!!! timer_start [%1]").arg(exception_text(std::current_exception())));
    }
}

void TCloudEvents::websocket_dataevent(const QString& apikey, const QString& data) {
    if (ctx_.debug_level() > 3)
        ctx_.writelog(QStringLiteral("WebSocketMessage: %1 %2").arg(customer_number(apikey), log_safe(data)));
    // While the pipeline is closed the message is dropped, but only after the debug line has been
    // written.
    if (!ctx_.pipeline_open())
        return;
    ctx_.queues().WebSocketMessageQueue.push({.Fapikey = apikey, .Fdata = data});
}

bool TCloudEvents::websockets_work(const TWebSocketQueueObject& item) {
    const TCloudMessage message = read_cloud_message(item.Fdata);
    if (!message.failure.isEmpty()) {
        ctx_.writelog(QStringLiteral("!!! websockets_work [%1]").arg(message.failure));
        // A message that cannot be read still returns true, so the dispatcher counts the item as
        // done, and none of its steps run.
        return true;
    }
    for (const TCloudMessageStep& step : message.steps) {
        if (!step.is_port) {
            if (ctx_.debug_level() > 2)
                ctx_.writelog(step.text);
            continue;
        }
        // Port lines are logged at every debug level, while item lines appear only above level 2.
        ctx_.writelog(QStringLiteral("socket: port: [%1]").arg(log_safe(step.text)));
        // Both lookups run for every port regardless of the first one's result, so one identifier
        // can refresh a timer and switch a WebSocket source.
        update_timer_identifier(step.text);
        update_websocket_identifier(step.text);
    }
    return true;
}

bool TCloudEvents::update_timer_identifier(const QString& id) {
    const bool verbose = ctx_.debug_level() > 1;
    if (verbose)
        ctx_.writelog(QStringLiteral("update_timer_identifier:[%1]").arg(log_safe(id)));
    std::lock_guard lock(timer_list_lock_);
    // This is a linear search under the timer lock. Only the first match is stamped, so a later
    // duplicate identifier keeps its old Lastrun.
    for (TTimerObject& timer : TimerList) {
        if (timer.Identifier == id) {
            if (verbose)
                ctx_.writelog(
                    QStringLiteral("update, Timer gefunden: [%1] [%2]").arg(timer.ID).arg(timer.Identifier));
            timer.Lastrun = ctx_.now();
            return true;
        }
    }
    return false;
}

bool TCloudEvents::update_websocket_identifier(const QString& id) {
    const bool verbose = ctx_.debug_level() > 1;
    if (verbose)
        ctx_.writelog(QStringLiteral("update_websocket_identifier: [%1]").arg(log_safe(id)));
    // -1 stands for no match.
    int found = -1;
    {
        std::lock_guard lock(WebSocketListLock);
        for (const TWebSocketObject& source : WebSocketList) {
            if (source.Identifier == id) {
                found = source.ID;
                break;
            }
        }
    }
    // The list lock has already been released here, so the log line and the queue push run outside
    // it.
    if (found < 0)
        return false;
    if (verbose)
        ctx_.writelog(QStringLiteral("update, WebSocket gefunden: [%1] [%2]").arg(found).arg(id));
    // The identifier still counts as found and returns true when IOW is off or the pipeline is
    // closed and nothing is pushed.
    if (ctx_.settings()->iow.aktiv && ctx_.pipeline_open())
        ctx_.queues().IOW_Out_Queue.push({.Falarmfrom = QStringLiteral("WEBSOCKET"), .Falarmfromid = found});
    return true;
}

std::vector<TTimerObject> TCloudEvents::timers() const {
    // The list is copied under the lock, so the caller can walk the copy without holding it.
    std::lock_guard lock(timer_list_lock_);
    return TimerList;
}

std::vector<TWebSocketObject> TCloudEvents::websockets() const {
    std::lock_guard lock(WebSocketListLock);
    return WebSocketList;
}

void TCloudEvents::stop_timer_sources() {
    std::vector<TTimerObject> timers;
    {
        std::lock_guard lock(timer_list_lock_);
        // The swap empties TimerList at once under the lock. The logging runs afterwards without
        // the lock, and the local copy is freed on return.
        timers.swap(TimerList);
    }
    if (timers.empty())
        return;
    ctx_.writelog(QStringLiteral("beende aktive Timer (%1)").arg(timers.size()));
    // The signed counter lets the loop reach -1 and stop. For example, 3 timers log "#2", "#1",
    // "#0".
    for (qsizetype i = qsizetype(timers.size()) - 1; i >= 0; --i)
        ctx_.writelog(QStringLiteral("beende Timer #%1").arg(i));
}

void TCloudEvents::free_websocket_list() {
    std::lock_guard lock(WebSocketListLock);
    WebSocketList.clear();
}
