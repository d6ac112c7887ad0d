// The HTTP send timer: one queued alarm-API request per tick goes to the client's own thread.
// The main thread never waits for a request; the next request is handed over once the client
// has finished the last one (with all its attempts and pauses).
#include "common/alarmapi/api_key_masking.h"
#include "service/core/timer_guard.h"
#include "service/host/bvwinservice.h"

#include <exception>

namespace {
constexpr int queue_warning_count = 15;
}

void TBVWinService::tmr_queue_httpTimer() {
    TTimerHandlers::Scope running(timer_handlers_);
    TTimerGuard guard(tmr_queue_http, [this] { return !pipeline_open(); });
    try {
        if (!pipeline_open() || !BVHTTPThread || BVHTTPThread->isBusy())
            return;
        auto& queue = queues().BVHTTP_Queue;
        const int count = queue.count();
        if (count == 0)
            return;
        writelog(QStringLiteral("queue Count [%1]").arg(count));
        if (count >= queue_warning_count)
            writelog(QStringLiteral("!! queue Count [%1]").arg(count));
        const TBVHTTP_QueueObject* head = queue.peek();
        if (!head)
            return;
        if (debug_level() > 0)
            writelog(QStringLiteral("queue BVHTTP [%1]").arg(customer_number(head->Fapi_key)));
        // Only this timer removes from the queue, so the head is still the one just read. Its
        // result is not waited for: a request that failed after all its attempts is not sent again.
        if (!BVHTTPThread->send(queue.take()))
            writelog(QStringLiteral("!!! tmr_queue_httpTimer [BVHTTP nicht bereit]"));
    } catch (const std::exception& e) {
        writelog(QStringLiteral("!!! tmr_queue_httpTimer [%1]").arg(QString::fromLocal8Bit(e.what())));
    }
}
