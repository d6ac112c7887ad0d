#include "service/host/alarm_api_link.h"

#include "common/alarmapi/api_key_masking.h"
#include "common/alarmapi/bvhttp_request_about.h"
#include "common/alarmapi/bvhttp_settings.h"
#include "common/alarmapi/bvhttp_spool.h"
#include "common/alarmapi/tbv_http_thread.h"
#include "service/host/bvwinservice.h"

#include <QDateTime>
#include <QSet>
#include <algorithm>
#include <curl/curl.h>
#include <exception>

namespace {
constexpr int queue_warning_count = 15;
}

TAlarmApiLink::TAlarmApiLink(TBVWinService& service)
    : tmr_queue_http(service.TimerHandlers, [&service] { return service.pipeline_open(); }), svc_(service),
      spool_(std::make_unique<TBVHTTP_Spool>()) {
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
    QString error;
    if (!spool_->open(spool_file(), error))
        svc_.writelog(QStringLiteral("!!! Spool [%1][%2]").arg(spool_file(), error));
    requeue_spooled();
    auto& queue = svc_.queues().BVHTTP_Queue;
    queue.set_hooks([this](TBVHTTP_QueueObject& request) { spool_request(request); }, [this] { wake(); });

    BVHTTPThread = std::make_unique<TBV_HTTPThread>(set_ini_to_http());
    QObject::connect(BVHTTPThread.get(), &TBV_HTTPThread::Logging, &svc_,
                     &TBVWinService::workData_BVHTTP_logging, Qt::DirectConnection);
    QObject::connect(BVHTTPThread.get(), &TBV_HTTPThread::Error, &svc_,
                     [this](int errorcode, const QString& apikey) {
                         svc_.Steps.BVHTTPErrorHandler.workData_BVHTTP_error(errorcode, apikey);
                     });
    QObject::connect(BVHTTPThread.get(), &TBV_HTTPThread::SendSMS, &svc_,
                     [this](const QString& text, const QString& alarm) {
                         svc_.Steps.SmsFallback.workSendSMS(text, alarm);
                     });
    // The client removes a request from the spool when it is done with it; the next one goes at
    // once.
    BVHTTPThread->setSpool(spool_.get());
    QObject::connect(BVHTTPThread.get(), &TBV_HTTPThread::requestEnded, &svc_, [this] { hand_over(); });
    BVHTTPThread->start();
}

// Before the request is queued, in the producer's thread. A request that cannot be spooled is
// queued all the same.
void TAlarmApiLink::spool_request(TBVHTTP_QueueObject& request) {
    if (!spool_->isOpen())
        return;
    QString error;
    if (spool_->add(request, QDateTime::currentMSecsSinceEpoch(), error)) {
        spool_failed_.store(false);
        return;
    }
    if (!spool_failed_.exchange(true))
        svc_.writelog(QStringLiteral("!!! Spool [%1]").arg(error));
}

// What the last run left: the young requests first in the queue, in their order; the old ones and
// those that cannot be read are dropped, each with its line.
void TAlarmApiLink::requeue_spooled() {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    auto& queue = svc_.queues().BVHTTP_Queue;
    for (TBVHTTP_Spool::TEntry& entry : spool_->entries()) {
        const qint64 age_s = std::max<qint64>(0, now - entry.created_ms) / 1000;
        if (!entry.request) {
            svc_.writelog(QStringLiteral("!!! Spool: unlesbare Anfrage #%1 verworfen").arg(entry.id));
            spool_->remove(entry.id);
            continue;
        }
        const QString about =
            QStringLiteral("Aktion:[%1] %2")
                .arg(api_action_word(entry.request->Faction), request_about(*entry.request));
        if (now - entry.created_ms >= kSpoolMaxAgeMs) {
            svc_.writelog(QStringLiteral("!!! Spool: Anfrage älter als 10 Minuten verworfen, Alter %1 s: %2")
                              .arg(age_s)
                              .arg(about));
            spool_->remove(entry.id);
            continue;
        }
        svc_.writelog(QStringLiteral("!! Spool: Anfrage des letzten Laufs wird gesendet, Alter %1 s: %2")
                          .arg(age_s)
                          .arg(about));
        // A delay counts from the request's first queuing.
        entry.request->Fdelay = int(std::max<qint64>(0, entry.request->Fdelay - age_s));
        queue.enqueue(std::move(entry.request));
    }
}

void TAlarmApiLink::log_spool_kept() {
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
            // Its result is not waited for: a request that failed after all its attempts is not
            // sent again.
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
    http.debug_level = svc_.debug_level();
    return http;
}
