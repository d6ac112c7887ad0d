/*
 * Sends one alarm-API request over HTTP, either whole through DoHTTPsend or step by step through
 * prepare, attempt, attempts_ran_out, give_up and delivered_late. Each of these first calls begin,
 * which stores the request's API key and, for the service variant, its tag; log then puts the tag
 * in front of every line and masks the key. attempt posts the prepared body through curl to the
 * URL from attempt_url and reads the reply. It returns Delivered, Failed or Aborted, plus the
 * unclear and answered flags that steer DoHTTPsend's retry loop. The shared abort flag is checked
 * before each post and after a failed one.
 */
#include "common/alarmapi/bvhttp_sender.h"

#include "common/alarmapi/api_key_masking.h"
#include "common/alarmapi/bvhttp_reply.h"
#include "common/alarmapi/bvhttp_request_about.h"
#include "common/alarmapi/bvhttp_variant_lines.h"
#include "common/http/curl_post.h"
#include "common/text/log_safe.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <exception>

namespace {

// True only when the reply parses as JSON and its top level is not an object. For example "[1,2]"
// or "42" gives true, while "{}" or text broken off gives false.
bool json_but_no_object(const QByteArray& reply) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(reply, &error);
    return error.error == QJsonParseError::NoError && !document.isObject();
}

} // namespace

// The group falls back to the FMS ident when the group short name is empty; both values pass
// through log_safe before formatting.
QString request_tag(const TBVHTTP_QueueObject& request) {
    const QString group = request.Fgruppenkuerzel.isEmpty() ? request.Ffms_kennung : request.Fgruppenkuerzel;
    return QStringLiteral("Anfrage:[%1] Gruppe:[%2] ").arg(log_safe(request.Frequest_id), log_safe(group));
}

// Settings, events and the abort flag are held by reference, so they must outlive the sender;
// session may be null.
TBVHTTP_Sender::TBVHTTP_Sender(const TBVHTTP_Settings& settings, QString ca_file,
                               const TBVHTTP_Events& events, TAbortFlag& abort, TCurlSession* session)
    : m_settings(settings), m_ca_file(std::move(ca_file)), m_events(events), m_abort(abort),
      m_session(session) {}

void TBVHTTP_Sender::begin(const TBVHTTP_QueueObject& request) {
    m_api_key = request.Fapi_key;
    // The service runs several requests at once and names each in its lines; the administration
    // program sends one at a time and writes its lines bare.
    m_tag = m_settings.variant == TBVHTTP_Variant::Service ? request_tag(request) : QString();
}

// The tag goes in front before redaction, so the key is masked across the whole line. Without a
// Logging handler nothing happens.
void TBVHTTP_Sender::log(const QString& text) const {
    if (m_events.Logging)
        m_events.Logging(redact_apikey(m_tag + text, m_api_key));
}

// Calls begin, so it replaces the key and tag of any request under way.
void TBVHTTP_Sender::log_for(const TBVHTTP_QueueObject& request, const QString& text) {
    begin(request);
    log(text);
}

QString TBVHTTP_Sender::attempt_url(int attempt) const {
    if (!m_settings.url.isEmpty())
        return m_settings.url;
    // A configured url overrides the host lists for every attempt. Attempts 1 to 4 pick entry
    // attempt-1; any other number falls back to entry 0, so attempt 6 uses index 0.
    const size_t pair = (attempt >= 1 && attempt <= 4) ? size_t(attempt - 1) : 0;
    return m_settings.use_ssl ? m_settings.tls_urls[pair] : m_settings.plain_urls[pair];
}

QByteArray TBVHTTP_Sender::prepare(const TBVHTTP_QueueObject& request,
                                   const TBVHTTP_Attachments& attachments) {
    begin(request);
    const int debug = m_settings.debug_level;
    // The proxy password itself is never logged, only that one is set.
    if (!m_settings.proxy_server.isEmpty())
        log(QStringLiteral("Proxy:[%1:%2]")
                .arg(m_settings.proxy_server, QString::number(m_settings.proxy_port)));
    if (!m_settings.proxy_server.isEmpty() && !m_settings.proxy_username.isEmpty())
        log(QStringLiteral("Proxy-User:[%1]").arg(m_settings.proxy_username));
    if (!m_settings.proxy_server.isEmpty() && !m_settings.proxy_password.isEmpty())
        log(QStringLiteral("Proxy-Password set!"));

    // The builder's lines go through log, so they carry the tag and a masked key.
    const QJsonObject object =
        build_request_json(request, attachments, [this](const QString& text) { log(text); });
    if (debug > 1)
        log(QStringLiteral("JSON [%1]").arg(json_for_log(object)));
    return request_body_text(object);
}

TBVHTTP_AttemptResult TBVHTTP_Sender::attempt(const TBVHTTP_QueueObject& request, const QByteArray& body,
                                              int i, int attempts, const TBVHTTP_Attachments& attachments,
                                              QList<TUpdateFile>* download_list) {
    begin(request);
    const int debug = m_settings.debug_level;
    TBVHTTP_AttemptResult outcome;
    // The timeout and SSL lines appear once per request, at the first attempt only.
    if (i == 1) {
        if (debug > 1)
            log(QStringLiteral("sende Daten, R-Timeout:%1, C-Timeout:%2")
                    .arg(m_settings.readtimeout)
                    .arg(m_settings.connecttimeout));
        if (attempt_url(i).startsWith(QLatin1String("https:"), Qt::CaseInsensitive))
            log(QStringLiteral("->SSL"));
    }
    // Numbers beyond the configured count are logged as extra tries: i=5 with attempts=3 gives
    // "weiterer Versuch:5 nach 3 Versuchen". At debug 1 or lower the first attempt logs no count.
    if (i > attempts)
        log(QStringLiteral("weiterer Versuch:%1 nach %2 Versuchen").arg(i).arg(attempts));
    else if (debug > 1 || i > 1)
        log(QStringLiteral("Versuch:%1/%2").arg(i).arg(attempts));
    // Checked before the post, so a stopped request is not sent; DoHTTPsend does not count an
    // aborted attempt.
    if (m_abort.isSet()) {
        log(QStringLiteral("Terminated => break"));
        outcome.outcome = TBVHTTP_Outcome::Aborted;
        outcome.error = QStringLiteral("Terminated");
        return outcome;
    }
    const QString url = attempt_url(i);
    if (!m_settings.url.isEmpty())
        log(QStringLiteral("externe URL:[%1]").arg(url));
    if (debug > 1)
        log(QStringLiteral("URL [%1]").arg(url));

    TCurlRequest post = alarm_api_post(url, body, m_settings, m_ca_file, request.Frequest_id);
    post.certificate_info = certificate_lines(m_settings.variant, debug);
    const TCurlPostResult result = curl_request(post, m_abort.flag(), m_session);
    log_transfer_lines(m_settings.variant, debug, result, [this](const QString& text) { log(text); });
    const QString reply = QString::fromUtf8(result.reply);
    QString error = result.error;
    if (result.ok) {
        // A copy of the events whose logging goes through log, so the reply reader's lines get the
        // tag and masking.
        TBVHTTP_Events reply_events = m_events;
        reply_events.Logging = [this](const QString& text) { log(text); };
        const TBVHTTP_ReplyContext context{
            request.Fapi_key,          request.Finternal_ident, request.Feventid,  debug,
            &attachments.update_files, download_list,           m_settings.variant};
        // The transfer's line comes first; the reply's lines follow it.
        if (debug <= 0)
            log(QStringLiteral("Datenübertragung erfolgreich Code:[%1]").arg(result.status));
        else
            log(QStringLiteral("Datenübertragung erfolgreich Code:[%1] Data:[%2]")
                    .arg(QString::number(result.status), reply));
        if (read_bvhttp_reply(reply, context, reply_events)) {
            if (m_events.On_http_success)
                m_events.On_http_success();
            outcome.outcome = TBVHTTP_Outcome::Delivered;
            return outcome;
        }
        // A 2xx that is not the alarm API's JSON (a proxy's login page, a body broken off)
        // delivered nothing: the attempt failed and the next one follows.
        error = QStringLiteral("JSON Error");
        // The administration program's client takes JSON whose top level is no object for the
        // API's answer: another attempt would be answered the same.
        outcome.answered = m_settings.variant == TBVHTTP_Variant::Admin && json_but_no_object(result.reply);
    }
    // A stop during the transfer turns a failure into Aborted.
    outcome.outcome = m_abort.isSet() ? TBVHTTP_Outcome::Aborted : TBVHTTP_Outcome::Failed;
    outcome.error = error;
    // The API read the whole request and then fell silent or broke its answer off: it may have
    // acted on it. A status of its own (400 and above) is a clear refusal.
    outcome.unclear = !result.ok && result.request_sent && result.status < 400 && !m_abort.isSet();
    log(QStringLiteral("Fehler:[%1]").arg(error));
    log(QStringLiteral("Datenübertragung Fehler Code:[%1] Data:[%2]")
            .arg(QString::number(result.status), reply));
    if (outcome.unclear)
        log(QStringLiteral("! Antwort ausgeblieben, Zustellung unklar"));
    return outcome;
}

// Fires On_http_error first. Only a group-alarm trigger with a SendSMS handler goes on to the SMS
// fallback.
void TBVHTTP_Sender::attempts_ran_out(const TBVHTTP_QueueObject& request, int attempts_made, bool unclear,
                                      const QString& last_error, bool retrying) {
    begin(request);
    if (m_events.On_http_error)
        m_events.On_http_error(last_error);
    if (retrying)
        log(QStringLiteral("!! Anfrage nach %1 Versuchen %2, wird weiter versucht: Aktion:[%3] %4")
                .arg(attempts_made)
                .arg(unclear ? QStringLiteral("ohne Antwort, Zustellung unklar")
                             : QStringLiteral("nicht zugestellt"))
                .arg(api_action_word(request.Faction), request_about(request)));
    if (request.Faction != apiTriggerGroupAlarm || !m_events.SendSMS)
        return;
    try {
        if (m_settings.debug_level > 2)
            log(QStringLiteral("vor SendSMS"));
        // A std::exception from the handler is logged here and the "nach SendSMS" line still
        // follows. Anything else thrown reaches the outer handlers.
        try {
            m_events.SendSMS(request.Fgruppenkuerzel + QStringLiteral(" text") + request.Fnachricht,
                             request_about(request), retrying);
        } catch (const std::exception& e) {
            log(sms_handler_failure_line(m_settings.variant, QString::fromUtf8(e.what())));
        }
        if (m_settings.debug_level > 2)
            log(QStringLiteral("nach SendSMS"));
    } catch (const std::exception& e) {
        log(sms_step_failure_line(m_settings.variant, QString::fromUtf8(e.what())));
    } catch (...) {
        log(sms_step_failure_line(m_settings.variant, QStringLiteral("unknown error")));
    }
}

// Only logs; the caller supplies the age.
void TBVHTTP_Sender::give_up(const TBVHTTP_QueueObject& request, int attempts_made, qint64 age_s,
                             bool unclear) {
    begin(request);
    log(QStringLiteral("!!! Anfrage nach %1 Versuchen aufgegeben, %2, Alter %3 s: Aktion:[%4] %5")
            .arg(attempts_made)
            .arg(unclear ? QStringLiteral("Antwort ausgeblieben, Zustellung unklar")
                         : QStringLiteral("nicht zugestellt"))
            .arg(age_s)
            .arg(api_action_word(request.Faction), request_about(request)));
}

// Only logs; the caller decides that the delivery was late.
void TBVHTTP_Sender::delivered_late(const TBVHTTP_QueueObject& request, int attempts_made, qint64 age_s) {
    begin(request);
    log(QStringLiteral("! zugestellt nach %1 Versuchen, %2 s: Aktion:[%3] %4")
            .arg(attempts_made)
            .arg(age_s)
            .arg(api_action_word(request.Faction), request_about(request)));
}

bool TBVHTTP_Sender::DoHTTPsend(const TBVHTTP_QueueObject& request, const TBVHTTP_Attachments& attachments,
                                QList<TUpdateFile>* download_list, bool delay_done) {
    // Counts only attempts that were not aborted.
    int attempts_made = 0;
    bool unclear = false;
    TBVHTTP_AttemptResult last;
    try {
        const QByteArray body = prepare(request, attachments);
        // Skipped when the caller has already waited the delay.
        if (request.Fdelay > 0 && !delay_done) {
            log(QStringLiteral("Verzögerung:%1 Sekunden").arg(request.Fdelay));
            m_abort.sleep_seconds(request.Fdelay);
        }
        // One attempt is always made: a request must never count as sent without being sent.
        const int attempts = m_settings.retries > 0 ? m_settings.retries : 1;
        for (int i = 1; i <= attempts; ++i) {
            last = attempt(request, body, i, attempts, attachments, download_list);
            if (last.outcome != TBVHTTP_Outcome::Aborted)
                ++attempts_made;
            // Once any attempt was unclear, the request stays unclear.
            unclear = unclear || last.unclear;
            // Only a plain failure that the API did not answer leads to another attempt.
            // Delivered, Aborted and an answered failure all end the loop.
            if (last.outcome != TBVHTTP_Outcome::Failed || last.answered)
                break;
            // No pause follows the last attempt.
            if (i < attempts) {
                log(QStringLiteral("warte %1 Sekunden").arg(m_settings.retry_seconds));
                m_abort.sleep_seconds(m_settings.retry_seconds);
            }
        }
    } catch (const std::exception& e) {
        log(send_failure_line(m_settings.variant, QString::fromUtf8(e.what())));
    } catch (...) {
        log(send_failure_line(m_settings.variant, QStringLiteral("unknown error")));
    }
    // Kept for outcome().
    m_outcome = last.outcome;
    // The give-up line is logged before the error event and the SMS fallback, with age 0 and
    // retrying false.
    if (m_outcome == TBVHTTP_Outcome::Failed) {
        give_up(request, attempts_made, 0, unclear);
        attempts_ran_out(request, attempts_made, unclear, last.error, false);
    }
    // The finished request's key is not kept past the call.
    m_api_key.clear();
    return m_outcome == TBVHTTP_Outcome::Delivered;
}
