#include "common/alarmapi/bvhttp_sender.h"

#include "common/alarmapi/api_key_masking.h"
#include "common/alarmapi/bvhttp_reply.h"
#include "common/alarmapi/bvhttp_request_about.h"
#include "common/alarmapi/bvhttp_variant_lines.h"
#include "common/alarmapi/curl_post.h"

#include <exception>

TBVHTTP_Sender::TBVHTTP_Sender(const TBVHTTP_Settings& settings, QString ca_file,
                               const TBVHTTP_Events& events, TAbortFlag& abort, TCurlSession* session)
    : m_settings(settings), m_ca_file(std::move(ca_file)), m_events(events), m_abort(abort),
      m_session(session) {}

void TBVHTTP_Sender::log(const QString& text) const {
    if (m_events.Logging)
        m_events.Logging(redact_apikey(text, m_api_key));
}

QString TBVHTTP_Sender::attempt_url(int attempt) const {
    if (!m_settings.url.isEmpty())
        return m_settings.url;
    const size_t pair = (attempt >= 1 && attempt <= 4) ? size_t(attempt - 1) : 0;
    return m_settings.use_ssl ? m_settings.tls_urls[pair] : m_settings.plain_urls[pair];
}

bool TBVHTTP_Sender::DoHTTPsend(const TBVHTTP_QueueObject& request, const TBVHTTP_Attachments& attachments,
                                QList<TUpdateFile>* download_list, bool delay_done) {
    m_api_key = request.Fapi_key;
    const int debug = m_settings.debug_level;
    bool failed = false;
    bool aborted = false;
    bool reply_read = false;
    int attempts_made = 0;
    QString last_error;
    try {
        if (!m_settings.proxy_server.isEmpty())
            log(QStringLiteral("Proxy:[%1:%2]")
                    .arg(m_settings.proxy_server, QString::number(m_settings.proxy_port)));
        if (!m_settings.proxy_server.isEmpty() && !m_settings.proxy_username.isEmpty())
            log(QStringLiteral("Proxy-User:[%1]").arg(m_settings.proxy_username));
        if (!m_settings.proxy_server.isEmpty() && !m_settings.proxy_password.isEmpty())
            log(QStringLiteral("Proxy-Password set!"));

        const TBVHTTP_LogFn log_fn = [this](const QString& text) { log(text); };
        const QJsonObject object = build_request_json(request, attachments, log_fn);
        const QByteArray body = request_body_text(object);
        if (debug > 1)
            log(QStringLiteral("JSON [%1]").arg(json_for_log(object)));

        if (request.Fdelay > 0 && !delay_done) {
            log(QStringLiteral("Verzögerung:%1 Sekunden").arg(request.Fdelay));
            m_abort.sleep_seconds(request.Fdelay);
        }

        if (debug > 1)
            log(QStringLiteral("sende Daten, R-Timeout:%1, C-Timeout:%2")
                    .arg(m_settings.readtimeout)
                    .arg(m_settings.connecttimeout));
        if (m_settings.use_ssl)
            log(QStringLiteral("->SSL"));

        // One attempt is always made: a request must never count as sent without being sent.
        const int attempts = m_settings.retries > 0 ? m_settings.retries : 1;
        for (int i = 1; i <= attempts; ++i) {
            if (debug > 1 || i > 1)
                log(QStringLiteral("Versuch:%1/%2").arg(i).arg(attempts));
            if (m_abort.isSet()) {
                log(QStringLiteral("Terminated => break"));
                failed = true;
                aborted = true;
                if (last_error.isEmpty())
                    last_error = QStringLiteral("Terminated");
                break;
            }
            const QString url = attempt_url(i);
            if (!m_settings.url.isEmpty())
                log(QStringLiteral("externe URL:[%1]").arg(url));
            if (debug > 1)
                log(QStringLiteral("URL [%1]").arg(url));

            ++attempts_made;
            const TCurlPostResult result =
                curl_request(alarm_api_post(url, body, m_settings, m_ca_file, request.Frequest_id),
                             m_abort.flag(), m_session);
            log_transfer_lines(m_settings.variant, debug, result, log_fn);
            const QString reply = QString::fromUtf8(result.reply);
            QString error = result.error;
            if (result.ok) {
                if (debug <= 0)
                    log(QStringLiteral("Datenübertragung erfolgreich Code:[%1]").arg(result.status));
                else
                    log(QStringLiteral("Datenübertragung erfolgreich Code:[%1] Data:[%2]")
                            .arg(QString::number(result.status), reply));
                TBVHTTP_Events reply_events = m_events;
                reply_events.Logging = log_fn;
                const TBVHTTP_ReplyContext context{
                    request.Fapi_key,          request.Finternal_ident, request.Feventid,  debug,
                    &attachments.update_files, download_list,           m_settings.variant};
                reply_read = read_bvhttp_reply(reply, context, reply_events);
                if (reply_read) {
                    failed = false;
                    if (m_events.On_http_success)
                        m_events.On_http_success();
                    break;
                }
                // A 2xx that is not the alarm API's JSON (a proxy's login page, a body broken off)
                // delivered nothing: the attempt failed and the next one follows.
                error = QStringLiteral("JSON Error");
            }
            failed = true;
            if (m_abort.isSet())
                aborted = true;
            last_error = error;
            log(QStringLiteral("Fehler:[%1]").arg(error));
            log(QStringLiteral("Datenübertragung Fehler Code:[%1] Data:[%2]")
                    .arg(QString::number(result.status), reply));
            if (i < attempts) {
                log(QStringLiteral("warte %1 Sekunden").arg(m_settings.retry_seconds));
                m_abort.sleep_seconds(m_settings.retry_seconds);
            }
        }
        if (failed && !aborted && m_events.On_http_error)
            m_events.On_http_error(last_error);
        if (failed && !aborted)
            log(QStringLiteral("!!! Anfrage nach %1 Versuchen aufgegeben, nicht zugestellt: Aktion:[%2] %3")
                    .arg(attempts_made)
                    .arg(api_action_word(request.Faction), request_about(request)));
    } catch (const std::exception& e) {
        log(send_failure_line(m_settings.variant, QString::fromUtf8(e.what())));
    } catch (...) {
        log(send_failure_line(m_settings.variant, QStringLiteral("unknown error")));
    }
    const bool result = !failed && reply_read;
    m_outcome = result    ? TBVHTTP_Outcome::Delivered
                : aborted ? TBVHTTP_Outcome::Aborted
                          : TBVHTTP_Outcome::Failed;

    // A request abandoned by a stop stays in the spool and is sent after the next start.
    if (!result && !aborted && request.Faction == apiTriggerGroupAlarm && m_events.SendSMS) {
        if (debug > 2)
            log(QStringLiteral("vor SendSMS"));
        try {
            m_events.SendSMS(request.Fgruppenkuerzel + QStringLiteral(" text") + request.Fnachricht,
                             request_about(request));
        } catch (const std::exception& e) {
            log(sms_handler_failure_line(m_settings.variant, QString::fromUtf8(e.what())));
        }
        if (debug > 2)
            log(QStringLiteral("nach SendSMS"));
    }
    m_api_key.clear();
    return result;
}
