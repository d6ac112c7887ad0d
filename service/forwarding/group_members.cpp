// The group-alarm steps that follow the common pattern with only their own placeholders and
// status-page line: telnet source, pager, MQTT, HTTP trigger, IO-Warrior input, power supply.
#include "common/alarmapi/bvhttp_queue_object.h"
#include "service/core/pipeline_context.h"
#include "service/forwarding/api_forwarding.h"
#include "service/forwarding/link_rows.h"
#include "service/forwarding/request_parts.h"

namespace {

// Most steps log their entry line only above debug level 0, while the pager step logs its own
// entry line unconditionally.
void entry_line(TPipelineContext& ctx, const QString& line) {
    if (ctx.debug_level() > 0)
        ctx.writelog(line);
}

// A step whose message is the template with "[TEXT]" filled (or as stored when `text` is null).
struct TGroupStep {
    TLinkRows links;
    TStatusLine line;
    bool page_shows_filled = true;
    bool send_shows_filled = true;
};

// The step is taken by value, so each row works on its own copy of line and setting shown never
// leaks to other rows. forward_link_rows calls the lambda once per active link row. Example: the
// template "Alarm [TEXT]" with text "Brand" becomes "Alarm Brand"; with has_text false it stays
// "Alarm [TEXT]".
bool run_group_step(TPipelineContext& ctx, TGroupStep step, const QString& text, bool has_text) {
    return forward_link_rows(ctx, step.links, [&](const QVariantMap& row) {
        const QString nachricht = column_text(row, "NACHRICHT");
        const QString message =
            has_text ? fill_placeholders(nachricht, {{QLatin1String("[TEXT]"), text}}) : nachricht;
        TStatusLine line = step.line;
        line.shown = step.page_shows_filled ? message : nachricht;
        return group_alarm_request(ctx, row, message, line, step.send_shows_filled ? message : nachricht);
    });
}

} // namespace

bool TApiForwarding::alarm_telnet_to_api(int telnetid, const QString& text) {
    entry_line(ctx_, QStringLiteral("alarm_telnet_to_api:[%1][%2]").arg(QString::number(telnetid), text));
    // The telnet step shows the filled message on the page but passes the stored template as the
    // last argument.
    return run_group_step(ctx_,
                          {.links = {QStringLiteral("alarm_telnet_to_api"), QStringLiteral("api_telnet"),
                                     QStringLiteral("TELNETID"), telnetid, false},
                           .line = {.ds = dsTELNET, .app = asUnknown},
                           .send_shows_filled = false},
                          text, true);
}

bool TApiForwarding::alarm_melder_to_api(int melderid, const QString& alarmtext, bool ipmelder) {
    ctx_.writelog(QStringLiteral("alarm_melder_to_api:[%1]").arg(melderid));
    // The pager step does the opposite: the page shows the stored template and the request text is
    // filled. An IP pager picks its own source and app.
    return run_group_step(
        ctx_,
        {.links = {QStringLiteral("alarm_melder_to_api"), QStringLiteral("api_melder"),
                   QStringLiteral("MELDERID"), melderid},
         .line = {.ds = ipmelder ? dsMELDERIP : dsMELDER, .app = ipmelder ? asMELDERIP : asMELDER},
         .page_shows_filled = false},
        alarmtext, true);
}

bool TApiForwarding::alarm_mqtt_to_api(const TMQTT_API_QueueObject& mqtt) {
    entry_line(ctx_, QStringLiteral("alarm_mqtt_to_api:[%1]").arg(mqtt.Fmqttid));
    // The prefix names the topic and value, and the journal reference goes along with the link
    // rows.
    return run_group_step(
        ctx_,
        {.links = {QStringLiteral("alarm_mqtt_to_api"), QStringLiteral("api_mqtt"), QStringLiteral("MQTTID"),
                   mqtt.Fmqttid, true, mqtt.Fjournal},
         .line = {.ds = dsMQTT,
                  .app = asUnknown,
                  .prefix = QStringLiteral("Topic:%1 Wert:%2 [").arg(mqtt.Ftopic, mqtt.Ftext)},
         .page_shows_filled = false},
        mqtt.Ftext, true);
}

bool TApiForwarding::alarm_httptrigger_to_api(int httptriggerid, const QString& port) {
    entry_line(ctx_, QStringLiteral("alarm_httptrigger_to_api:[%1]").arg(httptriggerid));
    // The HTTP trigger has no text, so the template goes out as stored; the prefix names the port.
    return run_group_step(
        ctx_,
        {.links = {QStringLiteral("alarm_httptrigger_to_api"), QStringLiteral("api_httptrigger"),
                   QStringLiteral("HTTPTRIGGERID"), httptriggerid},
         .line = {.ds = dsHTTPTRIGGER, .app = asUnknown, .prefix = QStringLiteral("Port:%1 [").arg(port)}},
        QString(), false);
}

bool TApiForwarding::alarm_iow_in_to_api(int iowid, const TJournalRef& journal) {
    entry_line(ctx_, QStringLiteral("alarm_iow_in_to_api:[%1]").arg(iowid));
    // The IO-Warrior input has no text either, and it carries the journal reference.
    return run_group_step(ctx_,
                          {.links = {QStringLiteral("alarm_iow_in_to_api"), QStringLiteral("api_iow_in"),
                                     QStringLiteral("IOWID"), iowid, true, journal},
                           .line = {.ds = dsIOW, .app = asUnknown}},
                          QString(), false);
}

bool TApiForwarding::alarm_battery_to_api(int batteryid, const QString& alarmtext) {
    entry_line(ctx_,
               QStringLiteral("alarm_battery_to_api:[%1][%2]").arg(QString::number(batteryid), alarmtext));
    // For the power supply, both the page and the request show the filled message.
    return run_group_step(ctx_,
                          {.links = {QStringLiteral("alarm_battery_to_api"), QStringLiteral("api_battery"),
                                     QStringLiteral("BATTERYID"), batteryid},
                           .line = {.ds = dsBATTERY, .app = asUnknown}},
                          alarmtext, true);
}
