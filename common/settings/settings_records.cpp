#include "common/settings/settings_records.h"

#include "common/settings/konfig_reader.h"
#include "common/settings/konfig_writer.h"

#include <QUrl>

namespace {

consteval const TKonfigKey& k(std::string_view section, std::string_view key) {
    return konfig_key(section, key);
}

// The row of a key in a section that a shared record type stands for; every such section is in
// the table (a missing one is a programming error).
const TKonfigKey& row(std::string_view section, std::string_view key) {
    const int i = konfig_index(section, key);
    if (i < 0)
        qFatal("konfig.ini key [%.*s] %.*s missing from the table", int(section.size()), section.data(),
               int(key.size()), key.data());
    return konfig_keys[i];
}

// The replacement of the alarm-API hosts must be an http or https address with a host: anything
// else fails every request.
bool usable_api_url(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    return url.isValid() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}

} // namespace

void TSwitchSettings::read(const TKonfigReader& r, std::string_view section) {
    r.read(row(section, "aktiv"), aktiv);
}

void TSwitchSettings::write(TIniEditor& ini, std::string_view section) const {
    konfig_set(ini, row(section, "aktiv"), aktiv);
}

void TShowSwitchSettings::read(const TKonfigReader& r, std::string_view section) {
    r.read(row(section, "show"), show);
    r.read(row(section, "aktiv"), aktiv);
}

void TShowSwitchSettings::write(TIniEditor& ini, std::string_view section) const {
    if (show)
        konfig_set(ini, row(section, "aktiv"), aktiv);
}

void TDbSettings::read(const TKonfigReader& r) {
    r.read(k("db", "name"), name);
    r.read(k("db", "dir"), dir);
    r.read(k("db", "type"), type);
}

void TLoggingSettings::read(const TKonfigReader& r) {
    r.read(k("logging", "dir"), dir);
    r.read(k("logging", "days"), days);
    r.read(k("logging", "sqlite"), sqlite);
}

void TDebugSettings::read(const TKonfigReader& r) {
    r.read(k("debug", "level"), level);
}

void TUpdateSettings::read(const TKonfigReader& r) {
    r.read(k("update", "aktiv"), aktiv);
    r.read(k("update", "channel"), channel);
}

void TUpdateSettings::write(TIniEditor& ini) const {
    konfig_set(ini, k("update", "aktiv"), aktiv);
    konfig_set(ini, k("update", "channel"), channel);
}

void THttpServerSettings::read(const TKonfigReader& r) {
    r.read(k("httpserver", "port"), port);
    r.read(k("httpserver", "aktiv"), aktiv);
    r.read(k("httpserver", "logging_hours"), logging_hours);
    r.read(k("httpserver", "ip"), ip);
}

void THttpServerSettings::write(TIniEditor& ini) const {
    konfig_set(ini, k("httpserver", "port"), port);
    konfig_set(ini, k("httpserver", "aktiv"), aktiv);
}

void TTrafficSettings::read(const TKonfigReader& r) {
    r.read(k("traffic", "delay"), delay);
    r.read(k("traffic", "retries"), retries);
    r.read(k("traffic", "retry_seconds"), retry_seconds);
    r.read(k("traffic", "spool_max_age"), spool_max_age);
    r.read(k("traffic", "ssl"), ssl);
    r.read(k("traffic", "sendername"), sendername);
    r.read(k("traffic", "nossl"), nossl);
    r.read(k("traffic", "url"), url);
    if (r.reads(k("traffic", "url")) && !url.isEmpty() && !usable_api_url(url))
        r.report(QStringLiteral("!!! konfig.ini [traffic] url: [%1] ist keine http- oder https-Adresse, "
                                "kein Alarm kann gesendet werden")
                     .arg(url));
}

void TTrafficSettings::write(TIniEditor& ini) const {
    konfig_set(ini, k("traffic", "delay"), delay);
    konfig_set(ini, k("traffic", "retries"), retries);
    konfig_set(ini, k("traffic", "retry_seconds"), retry_seconds);
    konfig_set(ini, k("traffic", "ssl"), ssl);
    konfig_set(ini, k("traffic", "sendername"), sendername);
}

void TAlarmSettings::read(const TKonfigReader& r) {
    r.read(k("alarm", "doppel_timeout"), doppel_timeout);
    r.read(k("alarm", "doppel_ignore_text"), doppel_ignore_text);
    r.read(k("alarm", "record"), record);
    r.read(k("alarm", "record_time_min"), record_time_min);
    r.read(k("alarm", "record_time_max"), record_time_max);
}

void TAlarmSettings::write(TIniEditor& ini) const {
    konfig_set(ini, k("alarm", "doppel_timeout"), doppel_timeout);
    konfig_set(ini, k("alarm", "doppel_ignore_text"), doppel_ignore_text);
    konfig_set(ini, k("alarm", "record"), record);
}

void TProxySettings::read(const TKonfigReader& r) {
    r.read(k("proxy", "server"), server);
    r.read(k("proxy", "port"), port);
    r.read(k("proxy", "username"), username);
    r.read(k("proxy", "password"), password);
}

void TDecoderLinkSettings::read(const TKonfigReader& r, std::string_view section) {
    r.read(row(section, "host"), host);
    r.read(row(section, "port"), port);
    r.read(row(section, "aktiv"), aktiv);
}

void TDecoderLinkSettings::write(TIniEditor& ini, std::string_view section) const {
    konfig_set(ini, row(section, "host"), host);
    konfig_set(ini, row(section, "port"), port);
    konfig_set(ini, row(section, "aktiv"), aktiv);
}

void TPoc32Settings::read(const TKonfigReader& r) {
    r.read(k("poc32", "host"), host);
    r.read(k("poc32", "port"), port);
    r.read(k("poc32", "passwort"), passwort);
    r.read(k("poc32", "aktiv"), aktiv);
    r.read(k("poc32", "ttl"), ttl);
}

void TPoc32Settings::write(TIniEditor& ini) const {
    konfig_set(ini, k("poc32", "host"), host);
    konfig_set(ini, k("poc32", "port"), port);
    konfig_set(ini, k("poc32", "passwort"), passwort);
    konfig_set(ini, k("poc32", "aktiv"), aktiv);
}

void TCultSettings::read(const TKonfigReader& r, int n) {
    r.read(k("cult", "ip{n}"), ip, n);
    r.read(k("cult", "port{n}"), port, n);
    r.read(k("cult", "aktiv{n}"), aktiv, n);
}

void TCultSettings::write(TIniEditor& ini, int n) const {
    konfig_set(ini, k("cult", "ip{n}"), ip, n);
    konfig_set(ini, k("cult", "port{n}"), port, n);
    konfig_set(ini, k("cult", "aktiv{n}"), aktiv, n);
}

void TTetraData::read(const TKonfigReader& r, int n) {
    r.read(k("tetra", "aktiv{n}"), aktiv, n);
    r.read(k("tetra", "port{n}"), port, n);
    r.read(k("tetra", "speed{n}"), speed, n);
    r.read(k("tetra", "art{n}"), alarmart, n);
    r.read(k("tetra", "modus{n}"), modus, n);
    r.read(k("tetra", "hwflow_dtr{n}"), hwflow_dtr, n);
    r.read(k("tetra", "hwflow_rts{n}"), hwflow_rts, n);
    r.read(k("tetra", "hwflow_dsr{n}"), hwflow_dsr, n);
    r.read(k("tetra", "hwflow_cts{n}"), hwflow_cts, n);
    r.read(k("tetra", "swflow{n}"), swflow, n);
    r.read(k("tetra", "udh_end_string{n}"), udh_end_string, n);
    r.read(k("tetra", "ils{n}"), ils, n);
    r.read(k("tetra", "ctsp_interval{n}"), ctsp_interval, n);
    for (int i = 0; i < int(ctsp.size()); ++i)
        r.read(k("tetra", "ctsp{n}_{i}"), ctsp[i], n, i);
    for (int i = 0; i < int(status_fzg.size()); ++i)
        r.read(k("tetra", "fzg{n}_{x}"), status_fzg[i], n, i);
}

void TTetraData::write(TIniEditor& ini, int n) const {
    konfig_set(ini, k("tetra", "aktiv{n}"), aktiv, n);
    konfig_set(ini, k("tetra", "art{n}"), alarmart, n);
    konfig_set(ini, k("tetra", "port{n}"), port, n);
    konfig_set(ini, k("tetra", "speed{n}"), speed, n);
    konfig_set(ini, k("tetra", "modus{n}"), modus, n);
    konfig_set(ini, k("tetra", "hwflow_dtr{n}"), hwflow_dtr, n);
    konfig_set(ini, k("tetra", "hwflow_rts{n}"), hwflow_rts, n);
}

void TTetraSettings::read(const TKonfigReader& r) {
    r.read(k("tetra", "service_13_status"), service_13_status);
    r.read(k("tetra", "service_109_status"), service_109_status);
    for (int n = 1; n <= int(radios.size()); ++n)
        radios[n - 1].read(r, n);
}

void TTetraSettings::write(TIniEditor& ini) const {
    for (int n = 1; n <= int(radios.size()); ++n)
        radios[n - 1].write(ini, n);
}

void TExpressAlarmSettings::read(const TKonfigReader& r) {
    r.read(k("expressalarm", "ttl"), ttl);
}

void TExpressAlarmSettings::write(TIniEditor& ini) const {
    konfig_set(ini, k("expressalarm", "ttl"), ttl);
}

void TQualifySettings::read(const TKonfigReader& r) {
    r.read(k("qualify", "show"), show);
    r.read(k("qualify", "aktiv"), aktiv);
    r.read(k("qualify", "repeat"), repeat);
}

void TQualifySettings::write(TIniEditor& ini) const {
    if (show)
        konfig_set(ini, k("qualify", "aktiv"), aktiv);
}

void TTelnetSettings::read(const TKonfigReader& r) {
    r.read(k("telnet", "show"), show);
    r.read(k("telnet", "aktiv"), aktiv);
    r.read(k("telnet", "port"), port);
    r.read(k("telnet", "ip"), ip);
}

void TTelnetSettings::write(TIniEditor& ini) const {
    konfig_set(ini, k("telnet", "aktiv"), aktiv);
    konfig_set(ini, k("telnet", "port"), port);
}

void TIpcSettings::read(const TKonfigReader& r) {
    r.read(k("ipc", "aktiv"), aktiv);
    r.read(k("ipc", "port"), port);
}

void TGsmSettings::read(const TKonfigReader& r) {
    r.read(k("gsm", "aktiv"), aktiv);
    r.read(k("gsm", "show"), show);
    r.read(k("gsm", "speed"), speed);
    r.read(k("gsm", "port"), port);
    r.read(k("gsm", "chip"), chip);
    r.read(k("gsm", "dnr"), dnr);
    r.read(k("gsm", "use_escape_char"), use_escape_char);
}

void TGsmSettings::write(TIniEditor& ini) const {
    konfig_set(ini, k("gsm", "aktiv"), aktiv);
    konfig_set(ini, k("gsm", "port"), port);
    konfig_set(ini, k("gsm", "speed"), speed);
    konfig_set(ini, k("gsm", "chip"), chip);
}

void TPocsagSettings::read(const TKonfigReader& r) {
    r.read(k("pocsag", "ack_delete"), ack_delete);
    r.read(k("pocsag", "null_delete"), null_delete);
    r.read(k("pocsag", "eot_delete"), eot_delete);
    r.read(k("pocsag", "crlf_delete"), crlf_delete);
    r.read(k("pocsag", "crlf_replace"), crlf_replace);
    r.read(k("pocsag", "proz3c_replace"), proz3c_replace);
    r.read(k("pocsag", "proz3e_replace"), proz3e_replace);
    r.read(k("pocsag", "zeilentrenner_aktiv"), zeilentrenner_aktiv);
    r.read(k("pocsag", "zeilentrenner_bezeichnung"), zeilentrenner_bezeichnung);
    r.read(k("pocsag", "zeile_strasse"), zeile_strasse);
    r.read(k("pocsag", "zeile_ort"), zeile_ort);
}

void TPocsagSettings::write(TIniEditor& ini) const {
    konfig_set(ini, k("pocsag", "ack_delete"), ack_delete);
    konfig_set(ini, k("pocsag", "null_delete"), null_delete);
    konfig_set(ini, k("pocsag", "eot_delete"), eot_delete);
    konfig_set(ini, k("pocsag", "crlf_delete"), crlf_delete);
    konfig_set(ini, k("pocsag", "crlf_replace"), crlf_replace);
    konfig_set(ini, k("pocsag", "proz3c_replace"), proz3c_replace);
    konfig_set(ini, k("pocsag", "proz3e_replace"), proz3e_replace);
    konfig_set(ini, k("pocsag", "zeilentrenner_aktiv"), zeilentrenner_aktiv);
    konfig_set(ini, k("pocsag", "zeilentrenner_bezeichnung"), zeilentrenner_bezeichnung);
    konfig_set(ini, k("pocsag", "zeile_strasse"), zeile_strasse);
    konfig_set(ini, k("pocsag", "zeile_ort"), zeile_ort);
}

void TMelderIniData::read(const TKonfigReader& r, int n) {
    r.read(k("melder{n}", "aktiv"), aktiv, n);
    r.read(k("melder{n}", "port"), port, n);
    r.read(k("melder{n}", "speed"), speed, n);
    r.read(k("melder{n}", "identifier"), identifier, n);
}

void TMelderIniData::write(TIniEditor& ini, int n) const {
    konfig_set(ini, k("melder{n}", "aktiv"), aktiv, n);
    konfig_set(ini, k("melder{n}", "port"), port, n);
    konfig_set(ini, k("melder{n}", "speed"), speed, n);
}

void TMelderSettings::read(const TKonfigReader& r) {
    r.read(k("melder", "show"), show);
    for (int n = 1; n <= int(receivers.size()); ++n)
        receivers[n - 1].read(r, n);
}

void TMelderSettings::write(TIniEditor& ini) const {
    for (int n = 1; n <= int(receivers.size()); ++n)
        receivers[n - 1].write(ini, n);
}

void TMelderIPData::read(const TKonfigReader& r, int n) {
    r.read(k("melderip{n}", "aktiv"), aktiv, n);
    r.read(k("melderip{n}", "host"), host, n);
    r.read(k("melderip{n}", "port"), port, n);
    r.read(k("melderip{n}", "identifier"), identifier, n);
}

void TMelderIPData::write(TIniEditor& ini, int n) const {
    konfig_set(ini, k("melderip{n}", "aktiv"), aktiv, n);
    konfig_set(ini, k("melderip{n}", "host"), host, n);
    konfig_set(ini, k("melderip{n}", "port"), port, n);
}

void TLardisIniData::read(const TKonfigReader& r, int n) {
    r.read(k("lardis{n}", "aktiv"), aktiv, n);
    r.read(k("lardis{n}", "host"), host, n);
    r.read(k("lardis{n}", "port"), port, n);
    r.read(k("lardis{n}", "history_aktiv"), history_aktiv, n);
    r.read(k("lardis{n}", "mail_aktiv"), mail_aktiv, n);
    r.read(k("lardis{n}", "radiostatus_aktiv"), radiostatus_aktiv, n);
    for (int i = 0; i < int(ignore_line_startstring.size()); ++i)
        r.read(k("lardis{n}", "ignore_line_startstring_{i}"), ignore_line_startstring[i], n, i);
}

void TLardisIniData::write(TIniEditor& ini, int n) const {
    konfig_set(ini, k("lardis{n}", "aktiv"), aktiv, n);
    konfig_set(ini, k("lardis{n}", "host"), host, n);
    konfig_set(ini, k("lardis{n}", "port"), port, n);
    konfig_set(ini, k("lardis{n}", "history_aktiv"), history_aktiv, n);
    konfig_set(ini, k("lardis{n}", "mail_aktiv"), mail_aktiv, n);
    konfig_set(ini, k("lardis{n}", "radiostatus_aktiv"), radiostatus_aktiv, n);
}

void TTetraControlSettings::read(const TKonfigReader& r) {
    r.read(k("tetracontrol", "aktiv"), aktiv);
    r.read(k("tetracontrol", "host"), host);
    r.read(k("tetracontrol", "port"), port);
    r.read(k("tetracontrol", "token"), token);
}

void TTetraControlSettings::write(TIniEditor& ini) const {
    konfig_set(ini, k("tetracontrol", "aktiv"), aktiv);
    konfig_set(ini, k("tetracontrol", "host"), host);
    konfig_set(ini, k("tetracontrol", "port"), port);
    konfig_set(ini, k("tetracontrol", "token"), token);
}

void TMqttData::read(const TKonfigReader& r) {
    r.read(k("mqtt", "aktiv"), aktiv);
    r.read(k("mqtt", "host"), host);
    r.read(k("mqtt", "port"), port);
    r.read(k("mqtt", "user"), user);
    r.read(k("mqtt", "password"), password);
    r.read(k("mqtt", "keepalive_aktiv"), keepalive_aktiv);
    for (int n = 1; n <= int(subscribe.size()); ++n)
        r.read(k("mqtt", "subscribe{n}"), subscribe[n - 1], n);
    r.read(k("mqtt", "qos_level"), qos_level);
    r.read(k("mqtt", "qos_timeout"), qos_timeout);
    r.read(k("mqtt", "qos_interval"), qos_interval);
}

void TMqttData::write(TIniEditor& ini) const {
    konfig_set(ini, k("mqtt", "aktiv"), aktiv);
    konfig_set(ini, k("mqtt", "host"), host);
    konfig_set(ini, k("mqtt", "port"), port);
    konfig_set(ini, k("mqtt", "user"), user);
    konfig_set(ini, k("mqtt", "password"), password);
    konfig_set(ini, k("mqtt", "keepalive_aktiv"), keepalive_aktiv);
    for (int n = 1; n <= int(subscribe.size()); ++n)
        konfig_set(ini, k("mqtt", "subscribe{n}"), subscribe[n - 1], n);
    konfig_set(ini, k("mqtt", "qos_level"), qos_level);
    konfig_set(ini, k("mqtt", "qos_timeout"), qos_timeout);
    konfig_set(ini, k("mqtt", "qos_interval"), qos_interval);
}

void TMulticastSettings::read(const TKonfigReader& r) {
    r.read(k("multicast", "aktiv"), aktiv);
    r.read(k("multicast", "host"), host);
    r.read(k("multicast", "port"), port);
    r.read(k("multicast", "ils"), ils);
    r.read(k("multicast", "filter"), filter);
}

void TMulticastSettings::write(TIniEditor& ini) const {
    konfig_set(ini, k("multicast", "aktiv"), aktiv);
    konfig_set(ini, k("multicast", "host"), host);
    konfig_set(ini, k("multicast", "port"), port);
    konfig_set(ini, k("multicast", "filter"), filter);
}

void THttpTriggerSettings::read(const TKonfigReader& r) {
    r.read(k("httptrigger", "aktiv"), aktiv);
    r.read(k("httptrigger", "port"), port);
    r.read(k("httptrigger", "ip"), ip);
}

void THttpTriggerSettings::write(TIniEditor& ini) const {
    konfig_set(ini, k("httptrigger", "aktiv"), aktiv);
    konfig_set(ini, k("httptrigger", "port"), port);
}

void TSoundcardData::read(const TKonfigReader& r, int card) {
    r.read(k("soundcards", "card{i}_record"), record, 1, card);
    r.read(k("soundcards", "card{i}_id"), id, 1, card);
    r.read(k("soundcards", "card{i}_prefix"), prefix, 1, card);
    r.read(k("soundcards", "card{i}_gain"), gain, 1, card);
}

void TSoundcardData::write(TIniEditor& ini, int card) const {
    konfig_set(ini, k("soundcards", "card{i}_record"), record, 1, card);
    konfig_set(ini, k("soundcards", "card{i}_id"), id, 1, card);
    konfig_set(ini, k("soundcards", "card{i}_gain"), gain, 1, card);
}

void TSoundcardsSettings::read(const TKonfigReader& r) {
    r.read(k("soundcards", "dir"), dir);
    r.read(k("soundcards", "days"), days);
    r.read(k("soundcards", "freespace"), freespace);
    for (int card = 0; card < int(cards.size()); ++card)
        cards[card].read(r, card);
}

void TSoundcardsSettings::write(TIniEditor& ini) const {
    konfig_set(ini, k("soundcards", "days"), days);
    konfig_set(ini, k("soundcards", "freespace"), freespace);
    for (int card = 0; card < int(cards.size()); ++card)
        cards[card].write(ini, card);
}

void TWebSocketSettings::read(const TKonfigReader& r) {
    r.read(k("websocket", "show"), show);
    r.read(k("websocket", "aktiv"), aktiv);
    r.read(k("websocket", "identifier"), identifier);
}

void TWebSocketSettings::write(TIniEditor& ini) const {
    if (show)
        konfig_set(ini, k("websocket", "aktiv"), aktiv);
}

void TRtsSettings::read(const TKonfigReader& r) {
    r.read(k("rts", "aktiv"), aktiv);
    r.read(k("rts", "show"), show);
    r.read(k("rts", "port"), port);
}

void TRtsSettings::write(TIniEditor& ini) const {
    konfig_set(ini, k("rts", "aktiv"), aktiv);
    konfig_set(ini, k("rts", "port"), port);
}

void TMessageProxySettings::read(const TKonfigReader& r) {
    r.read(k("message_proxy_monitord", "aktiv"), aktiv);
    r.read(k("message_proxy_monitord", "port"), port);
}

void TMessageProxySettings::write(TIniEditor& ini) const {
    konfig_set(ini, k("message_proxy_monitord", "aktiv"), aktiv);
    konfig_set(ini, k("message_proxy_monitord", "port"), port);
}
