#include "service/host/alarm_api_link.h"

#include "common/alarmapi/api_key_masking.h"
#include "common/alarmapi/bvhttp_request_about.h"
#include "common/alarmapi/bvhttp_spool.h"
#include "common/alarmapi/tbv_http_thread.h"
#include "common/http/bvhttp_settings.h"
#include "service/core/queues/service_queues.h"
#include "service/host/bvwinservice.h"
#include "service/host/journal_replay.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSet>
#include <algorithm>
#include <csignal>
#include <curl/curl.h>
#include <exception>

namespace {
constexpr int queue_warning_count = 15;
// How long the stop waits for the spool's writer (a busy spool is waited for).
constexpr int kStopWriteMs = 30000;
} // namespace

TAlarmApiLink::TAlarmApiLink(TBVWinService& service)
    : tmr_queue_http(service.TimerHandlers, [&service] { return service.pipeline_open(); }), svc_(service),
      spool_(std::make_unique<TBVHTTP_Spool>()), journal_(service, *spool_),
      stop_at_(qEnvironmentVariable("BVWINS_TEST_STOP_AT")) {
    journal_.set_point_hook([this](const char* point) { stop_point(point); });
    tmr_queue_http.set_needed([this] { return BVHTTPThread && svc_.queues().BVHTTP_Queue.count() > 0; });
    QObject::connect(&tmr_queue_http, &QTimer::timeout, &svc_, [this] { tmr_queue_httpTimer(); });
}

TAlarmApiLink::~TAlarmApiLink() {
    BVHTTPThread.reset(); // its workers use the spool
}

QString TAlarmApiLink::spool_file() const {
    return svc_.program_dir() + QStringLiteral("bvhttp_spool.db");
}

// Always; the client runs for the whole life of the service. writelog is thread-safe: the
// client's lines are written in its workers' threads, in order with the stop's lines. Its errors,
// SMS requests and ends reach the service in the main thread.
void TAlarmApiLink::create_http_thread() {
    open_spool();
    const TBVHTTP_Settings settings = set_ini_to_http();
    requeue_spooled(qint64(settings.max_age_seconds) * 1000);
    journal_.replay(qint64(settings.max_age_seconds) * 1000, journal_replay_targets(svc_));
    auto& queue = svc_.queues().BVHTTP_Queue;
    queue.set_hooks([this](TBVHTTP_QueueObject& request) { spool_request(request); }, [this] { wake(); });

    BVHTTPThread = std::make_unique<TBV_HTTPThread>(settings);
    QObject::connect(BVHTTPThread.get(), &TBV_HTTPThread::Logging, &svc_,
                     &TBVWinService::workData_BVHTTP_logging, Qt::DirectConnection);
    QObject::connect(BVHTTPThread.get(), &TBV_HTTPThread::Error, &svc_,
                     [this](int errorcode, const QString& apikey) {
                         svc_.Steps.BVHTTPErrorHandler.workData_BVHTTP_error(errorcode, apikey);
                     });
    QObject::connect(BVHTTPThread.get(), &TBV_HTTPThread::SendSMS, &svc_,
                     [this](const QString& text, const QString& alarm, bool later) {
                         svc_.Steps.SmsFallback.workSendSMS(text, alarm, later);
                     });
    // The client removes a request from the spool when it is done with it; the next one goes at
    // once.
    BVHTTPThread->setSpool(spool_.get());
    QObject::connect(BVHTTPThread.get(), &TBV_HTTPThread::requestEnded, &svc_, [this] { hand_over(); });
    BVHTTPThread->start();
}

// A file that cannot serve as the spool is moved aside and a new one made; when none can be
// opened, every request queued says so itself (spool_request).
void TAlarmApiLink::open_spool() {
    QString error;
    QString moved_to;
    QString reason;
    spool_->set_log([this](const QString& text) { svc_.writelog(text); });
    const bool opened = spool_->open(spool_file(), error, &moved_to, &reason);
    if (!moved_to.isEmpty())
        svc_.writelog(
            QStringLiteral("!!! Spool [%1] unbrauchbar [%2], verschoben nach [%3], neuer Spool angelegt")
                .arg(spool_file(), reason, moved_to));
    if (!opened)
        svc_.writelog(QStringLiteral("!!! Spool [%1][%2]: kein Spool, ein Absturz verliert jede Anfrage")
                          .arg(spool_file(), error));
}

// Before the request is queued, in the producer's thread: noted for the spool's writer, which
// writes it in the background (no thread waits for the disk, none under the configuration
// database's lock). A request that cannot be spooled is queued all the same, with a line of its
// own (the log's lines go to stderr too). A request that names a journaled telegram's row marks the
// telegram as one whose requests exist.
void TAlarmApiLink::spool_request(TBVHTTP_QueueObject& request) {
    if (request.spool_id != 0)
        return;
    if (request.journal_id != 0)
        journal_.request_queued(request.journal_id);
    QString error = QStringLiteral("kein Spool");
    if (!spool_->isOpen() || !spool_->add(request, QDateTime::currentMSecsSinceEpoch(), error))
        log_unspooled(request, error);
    if (request.journal_id != 0)
        stop_point("request");
}

void TAlarmApiLink::log_unspooled(const TBVHTTP_QueueObject& request, const QString& error) {
    svc_.writelog(
        QStringLiteral("!!! Spool [%1]: Anfrage wird ohne Spool gesendet, ein Absturz verliert sie: "
                       "Aktion:[%2] %3")
            .arg(error, api_action_word(request.Faction), request_about(request)));
}

// The test seam BVWINS_TEST_STOP_AT: at the named point of an alarm's way ("accepted": its journal
// row written; "request": the first of its requests queued; "forwarded": its requests queued and
// its ticket let go), the stop begins there and then, as a SIGTERM arriving at that moment would
// begin it: the pipeline closes at once, the rest of the stop follows the signal. Once a run.
void TAlarmApiLink::stop_point(const char* point) {
    if (stop_at_ != QLatin1String(point) || stop_fired_.exchange(true))
        return;
    svc_.writelog(QStringLiteral("! Test: Stopp bei [%1]").arg(QLatin1String(point)));
    svc_.close_pipeline();
    ::raise(SIGTERM);
}

// What the last run left: the young requests first in the queue, in their order, each named by a
// line when it is handed over; the old ones and those that cannot be read are dropped, each with
// its line. Across the restart only the wall clock tells a request's age; like the client, the age
// limit counts from the end of its delay, and the client counts on from the age it had reached. A
// wall clock stepped between the runs (a request made in the future, or before any clock was set)
// gives no age: the request counts as new, with a line that names the step, and its hand-over line
// says that its age is not known.
void TAlarmApiLink::requeue_spooled(qint64 max_age_ms) {
    constexpr qint64 kClockSetMs = 1704067200000; // 1 Jan 2024 UTC: no request of this program is older
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 steady_now = bvhttp_steady_ms();
    auto& queue = svc_.queues().BVHTTP_Queue;
    const QString limit = age_limit_text(max_age_ms);
    for (TBVHTTP_Spool::TEntry& entry : spool_->entries()) {
        if (!entry.request) {
            svc_.writelog(QStringLiteral("!!! Spool: unlesbare Anfrage #%1 verworfen").arg(entry.id));
            spool_->remove(entry.id);
            continue;
        }
        qint64 age_ms = now - entry.created_ms;
        if (age_ms < 0 || entry.created_ms < kClockSetMs) {
            const auto at = [](qint64 ms) {
                return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
            };
            svc_.writelog(
                QStringLiteral("!! Spool: Uhr verstellt, Anfrage vom %1, jetzt %2: Alter unbekannt, "
                               "gilt als neu: Aktion:[%3] %4")
                    .arg(at(entry.created_ms), at(now), api_action_word(entry.request->Faction),
                         request_about(*entry.request)));
            age_ms = -1;
        }
        const qint64 known_age_ms = std::max<qint64>(0, age_ms);
        const qint64 past_delay_ms = known_age_ms - qint64(std::max(0, entry.request->Fdelay)) * 1000;
        if (past_delay_ms >= max_age_ms) {
            svc_.writelog(
                QStringLiteral("!!! Spool: Anfrage älter als %1 verworfen, Alter %2 s: Aktion:[%3] %4")
                    .arg(limit)
                    .arg(known_age_ms / 1000)
                    .arg(api_action_word(entry.request->Faction), request_about(*entry.request)));
            spool_->remove(entry.id);
            continue;
        }
        // A delay counts from the request's first queuing; the age past it goes on in this run.
        entry.request->Fdelay = int(std::max<qint64>(0, entry.request->Fdelay - known_age_ms / 1000));
        entry.request->queued_steady_ms = steady_now - std::max<qint64>(0, past_delay_ms);
        // Its age counts on from here on the monotonic clock, whatever the wall clock does.
        last_run_.insert(entry.id, age_ms < 0 ? std::nullopt : std::optional<qint64>(steady_now - age_ms));
        queue.enqueue(std::move(entry.request));
    }
}

// The hand-over stays in the main thread (one thread keeps each group's order); this thread runs
// the client's timers and ends meanwhile. Done once the queue is empty and the client idle on two
// checks in a row.
void TAlarmApiLink::send_spool_before_exit(int deadline_ms) {
    if (!BVHTTPThread || last_run_.isEmpty())
        return;
    svc_.writelog(QStringLiteral("!! Spool: %1 Anfragen des letzten Laufs werden vor dem Ende gesendet")
                      .arg(last_run_.size()));
    QEventLoop loop;
    QTimer tick;
    QElapsedTimer clock;
    clock.start();
    int idle_checks = 0;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        wake();
        const bool idle = svc_.queues().BVHTTP_Queue.count() == 0 && !BVHTTPThread->isBusy();
        idle_checks = idle ? idle_checks + 1 : 0;
        if (idle_checks >= 2 || clock.elapsed() > deadline_ms)
            loop.quit();
    });
    tick.start(100);
    loop.exec();
}

void TAlarmApiLink::log_spool_kept() {
    journal_.close(); // no step runs any more
    if (!spool_->flush(kStopWriteMs))
        svc_.writelog(QStringLiteral("!!! Spool: %1 Änderungen nach %2 s noch nicht geschrieben")
                          .arg(spool_->pending())
                          .arg(kStopWriteMs / 1000));
    const int kept = spool_->count();
    if (kept > 0)
        svc_.writelog(
            QStringLiteral("!! Spool: %1 Anfragen bleiben für den nächsten Start gespeichert").arg(kept));
}

// One queued, coalesced wake-up of the send side in the main thread, from any thread.
void TAlarmApiLink::wake() {
    if (wake_pending_.exchange(true))
        return;
    QMetaObject::invokeMethod(
        &svc_,
        [this] {
            wake_pending_.store(false);
            hand_over();
        },
        Qt::QueuedConnection);
}

void TAlarmApiLink::tmr_queue_httpTimer() {
    tmr_queue_http.run([this] { hand_over(); });
}

// Hands requests over while the client can take one: the first queued request, from the head on,
// whose group is free. A request that must wait holds its group for the rest of the scan, so no
// request of a group overtakes an earlier one. Each hand-over logs the queue count. What stays
// queued keeps the send timer running.
void TAlarmApiLink::hand_over() {
    TTimerHandlers::Scope running(svc_.TimerHandlers);
    struct TArm {
        TGuardedTimer& timer;
        ~TArm() { timer.arm(); }
    } arm{tmr_queue_http};
    try {
        while (svc_.pipeline_open() && BVHTTPThread) {
            auto& queue = svc_.queues().BVHTTP_Queue;
            const int count = queue.count();
            if (count == 0)
                return;
            QSet<QString> waiting;
            std::unique_ptr<TBVHTTP_QueueObject> next =
                queue.take_first_if([&](const TBVHTTP_QueueObject& r) {
                    const QString group = request_group_key(r);
                    if (!waiting.contains(group) && BVHTTPThread->canTake(r))
                        return true;
                    waiting.insert(group);
                    return false;
                });
            if (!next)
                return;
            svc_.writelog(QStringLiteral("queue Count [%1]").arg(count));
            if (count >= queue_warning_count)
                svc_.writelog(QStringLiteral("!! queue Count [%1]").arg(count));
            if (svc_.debug_level() > 0)
                svc_.writelog(QStringLiteral("queue BVHTTP [%1]").arg(customer_number(next->Fapi_key)));
            if (const auto last = last_run_.constFind(next->spool_id); last != last_run_.cend()) {
                const QString age = *last ? QStringLiteral("%1 s").arg((bvhttp_steady_ms() - **last) / 1000)
                                          : QStringLiteral("unbekannt (Uhr verstellt)");
                last_run_.erase(last);
                svc_.writelog(
                    QStringLiteral(
                        "!! Spool: Anfrage des letzten Laufs wird gesendet, Alter %1: Aktion:[%2] %3")
                        .arg(age, api_action_word(next->Faction), request_about(*next)));
            }
            // Its result is not waited for. The client takes every request until its stop (one
            // that finds its group busy or no free sender waits there in its order); after the
            // stop the request keeps its spool row for the next start.
            if (!BVHTTPThread->send(std::move(next))) {
                svc_.writelog(QStringLiteral("!!! tmr_queue_httpTimer [BVHTTP nicht bereit]"));
                return;
            }
        }
    } catch (const std::exception& e) {
        svc_.writelog(QStringLiteral("!!! tmr_queue_httpTimer [%1]").arg(QString::fromLocal8Bit(e.what())));
    }
}

// TLS is possible when the libcurl the service runs with was built with a TLS backend.
bool TAlarmApiLink::check_ssl_libraries() {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    if (info && (info->features & CURL_VERSION_SSL) != 0)
        return true;
    svc_.writelog(QStringLiteral("!! fehlende TLS-Unterstützung [libcurl %1]")
                      .arg(info && info->version ? QString::fromLatin1(info->version) : QString()));
    return false;
}
// The traffic and proxy settings of the alarm-API client, copied once at start; later changes
// of konfig.ini reach the client only with a restart. Each line goes through the client's log
// route ("BVHTTP: ").
TBVHTTP_Settings TAlarmApiLink::set_ini_to_http() {
    const auto s = svc_.settings();
    TBVHTTP_Settings http;
    const auto log = [this](const QString& text) { svc_.workData_BVHTTP_logging(text); };

    if (!s->traffic.url.isEmpty()) {
        log(QStringLiteral("URL:[%1]").arg(s->traffic.url));
        http.url = s->traffic.url.trimmed();
    }
    http.use_ssl = check_ssl_libraries();
    if (!http.use_ssl)
        log(QStringLiteral("! SSL nicht möglich"));
    if (s->traffic.nossl) {
        log(QStringLiteral("! SSL deaktiviert"));
        http.use_ssl = false;
    }
    if (!s->proxy.server.isEmpty()) {
        log(QStringLiteral("Proxy-Server:[%1][%2]").arg(s->proxy.server).arg(s->proxy.port));
        http.proxy_server = s->proxy.server;
        http.proxy_port = s->proxy.port;
        if (!s->proxy.username.isEmpty()) {
            http.proxy_username = s->proxy.username;
            log(QStringLiteral("Proxy-Username:[%1]").arg(s->proxy.username));
        }
        if (!s->proxy.password.isEmpty()) {
            http.proxy_password = s->proxy.password;
            log(QStringLiteral("Proxy-Password set!"));
        }
    }
    // [traffic] delay needs no copy: every request carries its own delay.
    http.retries = s->http_retries();
    http.retry_seconds = s->http_retry_seconds();
    http.max_age_seconds = s->http_spool_max_age();
    http.debug_level = svc_.debug_level();
    return http;
}
