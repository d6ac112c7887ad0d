/*
 * Binds each settings record to the konfig.ini keys it reads and, for most records, writes. Each
 * *_keys function is the record's key table: it calls a functor once per key with a TUse flag, the
 * row, the field, and the instance and item. Read methods pass TReadKeys, which forwards every key
 * to TKonfigReader::read, so a field changes only when the program reads its key. Write methods
 * pass TWriteKeys, which sets only the keys marked written through konfig_set. Because both walk
 * the same table, a key is read into the same field it is written from. A few records read through
 * r.read without a table, and three write only while their show field is set.
 */
#include "common/settings/settings_records.h"

#include "common/settings/konfig_reader.h"
#include "common/settings/konfig_writer.h"

#include <QUrl>

namespace {

// consteval makes every use a compile-time lookup, so k takes only constant names; sections passed
// in at run time go through row.
consteval const TKonfigKey& k(std::string_view section, std::string_view key) {
    return konfig_key(section, key);
}

// The row of a key in a section that a shared record type stands for; every such section is in
// the table (a missing one is a programming error).
const TKonfigKey& row(std::string_view section, std::string_view key) {
    const int i = konfig_index(section, key);
    // A row that is absent ends the program through qFatal rather than letting an index of -1
    // reach konfig_keys.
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

// The key table of a record: one call of `key` for each of its keys, in the order the keys are
// written, naming the key, the record's field and whether the administration program writes it.
// Reading and writing walk the same table, so a key is read into the field it is written from.
enum class TUse : bool { read, written };

// Reads every key of a table into its field.
struct TReadKeys {
    // The use flag is ignored, so keys marked only_read and keys marked written are both read.
    const TKonfigReader& r;
    template <class Field>
    void operator()(TUse, const TKonfigKey& key, Field& field, int instance = 1, int item = 0) const {
        // TKonfigReader::read leaves the field unchanged when the program does not read the key.
        r.read(key, field, instance, item);
    }
};

// Writes the keys of a table that the administration program writes.
struct TWriteKeys {
    TIniEditor& ini;
    template <class Field>
    void operator()(TUse use, const TKonfigKey& key, const Field& field, int instance = 1,
                    int item = 0) const {
        // only_read keys are skipped, so the file keeps whatever it holds for them.
        if (use == TUse::written)
            konfig_set(ini, key, field, instance, item);
    }
};

// Short names, so each table line reads as key(written, ...) or key(only_read, ...).
constexpr auto only_read = TUse::read;
constexpr auto written = TUse::written;

// --- the key tables ---

void switch_keys(auto& s, auto&& key, std::string_view section) {
    // The section comes from the caller at run time, so the row is found with row rather than k.
    key(written, row(section, "aktiv"), s.aktiv);
}

void show_switch_keys(auto& s, auto&& key, std::string_view section) {
    // show is read but never written; TShowSwitchSettings::write uses it to decide whether to
    // write anything at all.
    key(only_read, row(section, "show"), s.show);
    key(written, row(section, "aktiv"), s.aktiv);
}

void update_keys(auto& s, auto&& key) {
    key(written, k("update", "aktiv"), s.aktiv);
    key(written, k("update", "channel"), s.channel);
}

void httpserver_keys(auto& s, auto&& key) {
    key(written, k("httpserver", "port"), s.port);
    key(written, k("httpserver", "aktiv"), s.aktiv);
    key(only_read, k("httpserver", "logging_hours"), s.logging_hours);
    key(only_read, k("httpserver", "ip"), s.ip);
}

void traffic_keys(auto& s, auto&& key) {
    key(written, k("traffic", "delay"), s.delay);
    key(written, k("traffic", "retries"), s.retries);
    key(written, k("traffic", "retry_seconds"), s.retry_seconds);
    key(only_read, k("traffic", "spool_max_age"), s.spool_max_age);
    key(written, k("traffic", "ssl"), s.ssl);
    key(written, k("traffic", "sendername"), s.sendername);
    key(only_read, k("traffic", "nossl"), s.nossl);
    key(only_read, k("traffic", "url"), s.url);
}

void alarm_keys(auto& s, auto&& key) {
    key(written, k("alarm", "doppel_timeout"), s.doppel_timeout);
    key(written, k("alarm", "doppel_ignore_text"), s.doppel_ignore_text);
    key(written, k("alarm", "record"), s.record);
    key(only_read, k("alarm", "record_time_min"), s.record_time_min);
    key(only_read, k("alarm", "record_time_max"), s.record_time_max);
}

void decoder_link_keys(auto& s, auto&& key, std::string_view section) {
    key(written, row(section, "host"), s.host);
    key(written, row(section, "port"), s.port);
    key(written, row(section, "aktiv"), s.aktiv);
}

void poc32_keys(auto& s, auto&& key) {
    key(written, k("poc32", "host"), s.host);
    key(written, k("poc32", "port"), s.port);
    key(written, k("poc32", "passwort"), s.passwort);
    key(written, k("poc32", "aktiv"), s.aktiv);
    key(only_read, k("poc32", "ttl"), s.ttl);
}

void cult_keys(auto& s, auto&& key, int n) {
    // n is the instance: instance 1 uses "ip", "port" and "aktiv", and instance 2 uses "ip2",
    // "port2" and "aktiv2", all in the section "cult".
    key(written, k("cult", "ip{n}"), s.ip, n);
    key(written, k("cult", "port{n}"), s.port, n);
    key(written, k("cult", "aktiv{n}"), s.aktiv, n);
}

void tetra_radio_keys(auto& s, auto&& key, int n) {
    key(written, k("tetra", "aktiv{n}"), s.aktiv, n);
    // The key "art{n}" fills the field alarmart.
    key(written, k("tetra", "art{n}"), s.alarmart, n);
    key(written, k("tetra", "port{n}"), s.port, n);
    key(written, k("tetra", "speed{n}"), s.speed, n);
    key(written, k("tetra", "modus{n}"), s.modus, n);
    key(written, k("tetra", "hwflow_dtr{n}"), s.hwflow_dtr, n);
    key(written, k("tetra", "hwflow_rts{n}"), s.hwflow_rts, n);
    key(only_read, k("tetra", "hwflow_dsr{n}"), s.hwflow_dsr, n);
    key(only_read, k("tetra", "hwflow_cts{n}"), s.hwflow_cts, n);
    key(only_read, k("tetra", "swflow{n}"), s.swflow, n);
    key(only_read, k("tetra", "udh_end_string{n}"), s.udh_end_string, n);
    key(only_read, k("tetra", "ils{n}"), s.ils, n);
    key(only_read, k("tetra", "ctsp_interval{n}"), s.ctsp_interval, n);
    // There is one key per element of the field's array, and default_text asserts that item is
    // below k.items, so the array must not be longer than the row's item count. Radio 2, element 3
    // gives "ctsp2_3"; radio 1, element 3 gives "ctsp_3".
    for (int i = 0; i < int(s.ctsp.size()); ++i)
        key(only_read, k("tetra", "ctsp{n}_{i}"), s.ctsp[i], n, i);
    // The item is written in hexadecimal: element 10 of radio 1 is "fzg_a", and element 10 of
    // radio 2 is "fzg2_a".
    for (int i = 0; i < int(s.status_fzg.size()); ++i)
        key(only_read, k("tetra", "fzg{n}_{x}"), s.status_fzg[i], n, i);
}

void tetra_keys(auto& s, auto&& key) {
    // These two keys are only read, and they belong to the tetra section itself rather than to a
    // radio.
    key(only_read, k("tetra", "service_13_status"), s.service_13_status);
    key(only_read, k("tetra", "service_109_status"), s.service_109_status);
    // Radios are numbered from 1 in the file and from 0 in the array.
    for (int n = 1; n <= int(s.radios.size()); ++n)
        tetra_radio_keys(s.radios[n - 1], key, n);
}

void qualify_keys(auto& s, auto&& key) {
    key(only_read, k("qualify", "show"), s.show);
    key(written, k("qualify", "aktiv"), s.aktiv);
    key(only_read, k("qualify", "repeat"), s.repeat);
}

void telnet_keys(auto& s, auto&& key) {
    key(only_read, k("telnet", "show"), s.show);
    key(written, k("telnet", "aktiv"), s.aktiv);
    key(written, k("telnet", "port"), s.port);
    key(only_read, k("telnet", "ip"), s.ip);
}

void gsm_keys(auto& s, auto&& key) {
    key(written, k("gsm", "aktiv"), s.aktiv);
    key(only_read, k("gsm", "show"), s.show);
    key(written, k("gsm", "port"), s.port);
    key(written, k("gsm", "speed"), s.speed);
    key(written, k("gsm", "chip"), s.chip);
    key(only_read, k("gsm", "dnr"), s.dnr);
    key(only_read, k("gsm", "use_escape_char"), s.use_escape_char);
}

void pocsag_keys(auto& s, auto&& key) {
    key(written, k("pocsag", "ack_delete"), s.ack_delete);
    key(written, k("pocsag", "null_delete"), s.null_delete);
    key(written, k("pocsag", "eot_delete"), s.eot_delete);
    key(written, k("pocsag", "crlf_delete"), s.crlf_delete);
    key(written, k("pocsag", "crlf_replace"), s.crlf_replace);
    key(written, k("pocsag", "proz3c_replace"), s.proz3c_replace);
    key(written, k("pocsag", "proz3e_replace"), s.proz3e_replace);
    key(written, k("pocsag", "zeilentrenner_aktiv"), s.zeilentrenner_aktiv);
    key(written, k("pocsag", "zeilentrenner_bezeichnung"), s.zeilentrenner_bezeichnung);
    key(written, k("pocsag", "zeile_strasse"), s.zeile_strasse);
    key(written, k("pocsag", "zeile_ort"), s.zeile_ort);
}

void melder_receiver_keys(auto& s, auto&& key, int n) {
    // Here the instance sits in the section name: receiver 1 uses [melder] and receiver 3 uses
    // [melder3].
    key(written, k("melder{n}", "aktiv"), s.aktiv, n);
    key(written, k("melder{n}", "port"), s.port, n);
    key(written, k("melder{n}", "speed"), s.speed, n);
    key(only_read, k("melder{n}", "identifier"), s.identifier, n);
}

void melder_keys(auto& s, auto&& key) {
    key(only_read, k("melder", "show"), s.show);
    for (int n = 1; n <= int(s.receivers.size()); ++n)
        melder_receiver_keys(s.receivers[n - 1], key, n);
}

// The instance goes into the section name as it does for melder: [melderip] for 1 and [melderip2]
// for 2. identifier is only read.
void melderip_keys(auto& s, auto&& key, int n) {
    key(written, k("melderip{n}", "aktiv"), s.aktiv, n);
    key(written, k("melderip{n}", "host"), s.host, n);
    key(written, k("melderip{n}", "port"), s.port, n);
    key(only_read, k("melderip{n}", "identifier"), s.identifier, n);
}

void lardis_keys(auto& s, auto&& key, int n) {
    key(written, k("lardis{n}", "aktiv"), s.aktiv, n);
    key(written, k("lardis{n}", "host"), s.host, n);
    key(written, k("lardis{n}", "port"), s.port, n);
    key(written, k("lardis{n}", "history_aktiv"), s.history_aktiv, n);
    key(written, k("lardis{n}", "mail_aktiv"), s.mail_aktiv, n);
    key(written, k("lardis{n}", "radiostatus_aktiv"), s.radiostatus_aktiv, n);
    // The start strings are items of the lardis instance: element 0 of instance 2 is
    // "ignore_line_startstring_0" in [lardis2].
    for (int i = 0; i < int(s.ignore_line_startstring.size()); ++i)
        key(only_read, k("lardis{n}", "ignore_line_startstring_{i}"), s.ignore_line_startstring[i], n, i);
}

void tetracontrol_keys(auto& s, auto&& key) {
    key(written, k("tetracontrol", "aktiv"), s.aktiv);
    key(written, k("tetracontrol", "host"), s.host);
    key(written, k("tetracontrol", "port"), s.port);
    key(written, k("tetracontrol", "token"), s.token);
}

void mqtt_keys(auto& s, auto&& key) {
    key(written, k("mqtt", "aktiv"), s.aktiv);
    key(written, k("mqtt", "host"), s.host);
    key(written, k("mqtt", "port"), s.port);
    key(written, k("mqtt", "user"), s.user);
    key(written, k("mqtt", "password"), s.password);
    key(written, k("mqtt", "keepalive_aktiv"), s.keepalive_aktiv);
    // Subscriptions are instances of keys in the single [mqtt] section: element 0 is "subscribe"
    // and element 1 is "subscribe2".
    for (int n = 1; n <= int(s.subscribe.size()); ++n)
        key(written, k("mqtt", "subscribe{n}"), s.subscribe[n - 1], n);
    key(written, k("mqtt", "qos_level"), s.qos_level);
    key(written, k("mqtt", "qos_timeout"), s.qos_timeout);
    key(written, k("mqtt", "qos_interval"), s.qos_interval);
}

void multicast_keys(auto& s, auto&& key) {
    key(written, k("multicast", "aktiv"), s.aktiv);
    key(written, k("multicast", "host"), s.host);
    key(written, k("multicast", "port"), s.port);
    key(only_read, k("multicast", "ils"), s.ils);
    key(written, k("multicast", "filter"), s.filter);
}

void httptrigger_keys(auto& s, auto&& key) {
    key(written, k("httptrigger", "aktiv"), s.aktiv);
    key(written, k("httptrigger", "port"), s.port);
    key(only_read, k("httptrigger", "ip"), s.ip);
}

void soundcard_keys(auto& s, auto&& key, int card) {
    // Cards are items, not instances: the instance stays 1, so card 0 gives "card0_record" in
    // [soundcards].
    key(written, k("soundcards", "card{i}_record"), s.record, 1, card);
    key(written, k("soundcards", "card{i}_id"), s.id, 1, card);
    key(only_read, k("soundcards", "card{i}_prefix"), s.prefix, 1, card);
    key(written, k("soundcards", "card{i}_gain"), s.gain, 1, card);
}

void soundcards_keys(auto& s, auto&& key) {
    key(only_read, k("soundcards", "dir"), s.dir);
    key(written, k("soundcards", "days"), s.days);
    key(written, k("soundcards", "freespace"), s.freespace);
    // Cards count from 0, unlike the radios and receivers, because they are items.
    for (int card = 0; card < int(s.cards.size()); ++card)
        soundcard_keys(s.cards[card], key, card);
}

void websocket_keys(auto& s, auto&& key) {
    key(only_read, k("websocket", "show"), s.show);
    key(written, k("websocket", "aktiv"), s.aktiv);
    key(only_read, k("websocket", "identifier"), s.identifier);
}

void rts_keys(auto& s, auto&& key) {
    key(written, k("rts", "aktiv"), s.aktiv);
    key(only_read, k("rts", "show"), s.show);
    key(written, k("rts", "port"), s.port);
}

void message_proxy_keys(auto& s, auto&& key) {
    // The keys of this record live in the section [message_proxy_monitord].
    key(written, k("message_proxy_monitord", "aktiv"), s.aktiv);
    key(written, k("message_proxy_monitord", "port"), s.port);
}

} // namespace

// --- the records: each reads and writes through its table ---

void TSwitchSettings::read(const TKonfigReader& r, std::string_view section) {
    switch_keys(*this, TReadKeys{r}, section);
}

void TSwitchSettings::write(TIniEditor& ini, std::string_view section) const {
    // Only aktiv is marked written, so this sets that one key in the named section.
    switch_keys(*this, TWriteKeys{ini}, section);
}

void TShowSwitchSettings::read(const TKonfigReader& r, std::string_view section) {
    show_switch_keys(*this, TReadKeys{r}, section);
}

// A switch the program does not show is not written.
void TShowSwitchSettings::write(TIniEditor& ini, std::string_view section) const {
    // With show false nothing is written, not even aktiv, so the file keeps its value.
    if (show)
        show_switch_keys(*this, TWriteKeys{ini}, section);
}

// Read directly through the reader, without a key table.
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
    update_keys(*this, TReadKeys{r});
}

void TUpdateSettings::write(TIniEditor& ini) const {
    update_keys(*this, TWriteKeys{ini});
}

void THttpServerSettings::read(const TKonfigReader& r) {
    httpserver_keys(*this, TReadKeys{r});
}

void THttpServerSettings::write(TIniEditor& ini) const {
    httpserver_keys(*this, TWriteKeys{ini});
}

void TTrafficSettings::read(const TKonfigReader& r) {
    traffic_keys(*this, TReadKeys{r});
    // The check runs only when the program reads url and the file gives a nonempty one. An
    // unusable address adds a "!!!" line through report, but the field keeps the text.
    if (r.reads(k("traffic", "url")) && !url.isEmpty() && !usable_api_url(url))
        r.report(QStringLiteral("!!! konfig.ini [traffic] url: [%1] ist keine http- oder https-Adresse, "
                                "kein Alarm kann gesendet werden")
                     .arg(url));
}

void TTrafficSettings::write(TIniEditor& ini) const {
    // url, nossl and spool_max_age are only read, so writing leaves them as the file holds them.
    traffic_keys(*this, TWriteKeys{ini});
}

void TAlarmSettings::read(const TKonfigReader& r) {
    alarm_keys(*this, TReadKeys{r});
}

void TAlarmSettings::write(TIniEditor& ini) const {
    alarm_keys(*this, TWriteKeys{ini});
}

void TProxySettings::read(const TKonfigReader& r) {
    r.read(k("proxy", "server"), server);
    r.read(k("proxy", "port"), port);
    r.read(k("proxy", "username"), username);
    r.read(k("proxy", "password"), password);
}

void TDecoderLinkSettings::read(const TKonfigReader& r, std::string_view section) {
    decoder_link_keys(*this, TReadKeys{r}, section);
}

void TDecoderLinkSettings::write(TIniEditor& ini, std::string_view section) const {
    decoder_link_keys(*this, TWriteKeys{ini}, section);
}

void TPoc32Settings::read(const TKonfigReader& r) {
    poc32_keys(*this, TReadKeys{r});
}

void TPoc32Settings::write(TIniEditor& ini) const {
    poc32_keys(*this, TWriteKeys{ini});
}

// n selects the cult instance; default_text asserts that it lies within the row's instances.
void TCultSettings::read(const TKonfigReader& r, int n) {
    cult_keys(*this, TReadKeys{r}, n);
}

void TCultSettings::write(TIniEditor& ini, int n) const {
    cult_keys(*this, TWriteKeys{ini}, n);
}

void TTetraData::read(const TKonfigReader& r, int n) {
    tetra_radio_keys(*this, TReadKeys{r}, n);
}

void TTetraData::write(TIniEditor& ini, int n) const {
    // Writes only this radio's written keys; ctsp, fzg and the keys marked only_read are left as
    // they stand.
    tetra_radio_keys(*this, TWriteKeys{ini}, n);
}

void TTetraSettings::read(const TKonfigReader& r) {
    tetra_keys(*this, TReadKeys{r});
}

void TTetraSettings::write(TIniEditor& ini) const {
    // The service status keys are only read, while each radio's written keys are set through
    // tetra_radio_keys.
    tetra_keys(*this, TWriteKeys{ini});
}

void TExpressAlarmSettings::read(const TKonfigReader& r) {
    r.read(k("expressalarm", "ttl"), ttl);
}

void TExpressAlarmSettings::write(TIniEditor& ini) const {
    // Written unconditionally; the konfig_set overload follows the type of ttl.
    konfig_set(ini, k("expressalarm", "ttl"), ttl);
}

void TQualifySettings::read(const TKonfigReader& r) {
    qualify_keys(*this, TReadKeys{r});
}

// Not written while the program does not show it.
void TQualifySettings::write(TIniEditor& ini) const {
    if (show)
        qualify_keys(*this, TWriteKeys{ini});
}

void TTelnetSettings::read(const TKonfigReader& r) {
    telnet_keys(*this, TReadKeys{r});
}

void TTelnetSettings::write(TIniEditor& ini) const {
    telnet_keys(*this, TWriteKeys{ini});
}

void TIpcSettings::read(const TKonfigReader& r) {
    r.read(k("ipc", "aktiv"), aktiv);
    r.read(k("ipc", "port"), port);
}

void TGsmSettings::read(const TKonfigReader& r) {
    gsm_keys(*this, TReadKeys{r});
}

void TGsmSettings::write(TIniEditor& ini) const {
    gsm_keys(*this, TWriteKeys{ini});
}

void TPocsagSettings::read(const TKonfigReader& r) {
    pocsag_keys(*this, TReadKeys{r});
}

void TPocsagSettings::write(TIniEditor& ini) const {
    pocsag_keys(*this, TWriteKeys{ini});
}

void TMelderIniData::read(const TKonfigReader& r, int n) {
    melder_receiver_keys(*this, TReadKeys{r}, n);
}

void TMelderIniData::write(TIniEditor& ini, int n) const {
    // identifier is only read, so only aktiv, port and speed of receiver n are set.
    melder_receiver_keys(*this, TWriteKeys{ini}, n);
}

void TMelderSettings::read(const TKonfigReader& r) {
    melder_keys(*this, TReadKeys{r});
}

void TMelderSettings::write(TIniEditor& ini) const {
    // Only the receivers' keys are written; show is only read.
    melder_keys(*this, TWriteKeys{ini});
}

void TMelderIPData::read(const TKonfigReader& r, int n) {
    melderip_keys(*this, TReadKeys{r}, n);
}

void TMelderIPData::write(TIniEditor& ini, int n) const {
    melderip_keys(*this, TWriteKeys{ini}, n);
}

void TLardisIniData::read(const TKonfigReader& r, int n) {
    lardis_keys(*this, TReadKeys{r}, n);
}

void TLardisIniData::write(TIniEditor& ini, int n) const {
    // The ignore start strings are only read and stay as the file holds them.
    lardis_keys(*this, TWriteKeys{ini}, n);
}

void TTetraControlSettings::read(const TKonfigReader& r) {
    tetracontrol_keys(*this, TReadKeys{r});
}

void TTetraControlSettings::write(TIniEditor& ini) const {
    tetracontrol_keys(*this, TWriteKeys{ini});
}

void TMqttData::read(const TKonfigReader& r) {
    mqtt_keys(*this, TReadKeys{r});
}

void TMqttData::write(TIniEditor& ini) const {
    // Every mqtt key in the table is marked written, the subscriptions included.
    mqtt_keys(*this, TWriteKeys{ini});
}

void TMulticastSettings::read(const TKonfigReader& r) {
    multicast_keys(*this, TReadKeys{r});
}

void TMulticastSettings::write(TIniEditor& ini) const {
    // All multicast keys except ils are set.
    multicast_keys(*this, TWriteKeys{ini});
}

void THttpTriggerSettings::read(const TKonfigReader& r) {
    httptrigger_keys(*this, TReadKeys{r});
}

void THttpTriggerSettings::write(TIniEditor& ini) const {
    httptrigger_keys(*this, TWriteKeys{ini});
}

void TSoundcardData::read(const TKonfigReader& r, int card) {
    soundcard_keys(*this, TReadKeys{r}, card);
}

void TSoundcardData::write(TIniEditor& ini, int card) const {
    // prefix is only read; record, id and gain of this card are set.
    soundcard_keys(*this, TWriteKeys{ini}, card);
}

void TSoundcardsSettings::read(const TKonfigReader& r) {
    soundcards_keys(*this, TReadKeys{r});
}

void TSoundcardsSettings::write(TIniEditor& ini) const {
    // dir is only read; days, freespace and the written keys of each card are set.
    soundcards_keys(*this, TWriteKeys{ini});
}

void TWebSocketSettings::read(const TKonfigReader& r) {
    websocket_keys(*this, TReadKeys{r});
}

// Not written while the program does not show it.
void TWebSocketSettings::write(TIniEditor& ini) const {
    if (show)
        websocket_keys(*this, TWriteKeys{ini});
}

void TRtsSettings::read(const TKonfigReader& r) {
    rts_keys(*this, TReadKeys{r});
}

void TRtsSettings::write(TIniEditor& ini) const {
    // show is only read, and aktiv and port are set whatever it holds.
    rts_keys(*this, TWriteKeys{ini});
}

void TMessageProxySettings::read(const TKonfigReader& r) {
    message_proxy_keys(*this, TReadKeys{r});
}

void TMessageProxySettings::write(TIniEditor& ini) const {
    message_proxy_keys(*this, TWriteKeys{ini});
}
