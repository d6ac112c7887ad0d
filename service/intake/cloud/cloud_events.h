#pragma once
// The cloud's events and the timer sources: the WebSocket sources (table `websocket`) and the
// timer sources (table `timer`) loaded at start, the links' messages queued into
// WebSocketMessageQueue, and the dispatcher's work on each message: every port identifier it
// names refreshes the timer source of that name and switches the outputs of the WebSocket source
// of that name. No source here raises an alarm-API request or an action list.

#include "service/core/queues/queue_objects.h"

#include <QDateTime>
#include <QString>
#include <mutex>
#include <vector>

class TPipelineContext;

struct TWebSocketObject {
    int ID = 0;
    QString Identifier{};
    QDateTime Lastrun{}; // stays unset
};

struct TTimerObject {
    int ID = 0;
    QString Identifier{};
    int Interval = 0;    // seconds
    QDateTime Lastrun{}; // unset until the first refresh
};

class TCloudEvents {
public:
    explicit TCloudEvents(TPipelineContext& ctx) : ctx_(ctx) {}

    // Start (service control thread): every row of `websocket`, respectively `timer`, active or
    // not. A failure is logged "!!! websockets_start [%s]" ("!!! timer_start [%s]") and keeps the
    // rows read so far.
    void websockets_start();
    void timer_start();

    // A link's text message (main thread): queued for the dispatcher.
    void websocket_dataevent(const QString& apikey, const QString& data);
    // The dispatcher's work on one message; a message that is not JSON or whose "device" is no
    // object is logged "!!! websockets_work [%s]". Always true: the item is done either way.
    bool websockets_work(const TWebSocketQueueObject& item);
    // The first source of that identifier (case-sensitive); true when there is one.
    bool update_timer_identifier(const QString& id);
    // Main thread or a telnet console's thread.
    bool update_websocket_identifier(const QString& id);

    std::vector<TTimerObject> timers() const;
    std::vector<TWebSocketObject> websockets() const;
    // The stop: when there are any, "beende aktive Timer (%d)", then "beende Timer #%d" from the
    // last index down to 0; each is freed.
    void stop_timer_sources();
    void free_websocket_list();

private:
    TPipelineContext& ctx_;
    mutable std::mutex WebSocketListLock;
    std::vector<TWebSocketObject> WebSocketList;
    mutable std::mutex timer_list_lock_;
    std::vector<TTimerObject> TimerList;
};
