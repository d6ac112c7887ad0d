/*
 * Turns an action item's parameter text into typed records for audio, text-to-speech, HTTP, IOW,
 * wait and MQTT actions. Each function parses the text once with read_parameter_list and reads
 * named values with parameter_value_last. Numbers go through int_value, which gives each field its
 * own default for an absent name and a separate one for a non-number.
 */
#include "service/forwarding/actionlist/action_parameters.h"
#include "common/text/parameter_list.h"

namespace {

// An integer value, `otherwise` when it is not one; `missing` when the name is absent.
int int_value(const QStringList& entries, const QString& name, int missing, int otherwise = 0) {
    // An absent name gives `missing`, while a present non-integer gives `otherwise`. Example: an
    // absent http_retries gives 1, but http_retries=x gives 0; for mqtt_port both cases give 1883.
    if (!parameter_has(entries, name))
        return missing;
    bool ok = false;
    const int value = parameter_value_last(entries, name).toInt(&ok);
    return ok ? value : otherwise;
}

std::optional<int> digit_at(const QString& text, int index) {
    // Accepts only an ASCII digit at the index, because isDigit also passes other Unicode decimal
    // digits. An index past the end gives nothing.
    if (text.size() <= index || !text.at(index).isDigit() || text.at(index).unicode() > 0x7F)
        return std::nullopt;
    return text.at(index).unicode() - '0';
}

} // namespace

TAudioParameters audio_parameters(const QString& parameter) {
    const QStringList entries = read_parameter_list(parameter);
    return {.file = parameter_value_last(entries, QStringLiteral("audio_file")),
            .repeats = int_value(entries, QStringLiteral("audio_repeats"), 0),
            .wait = int_value(entries, QStringLiteral("audio_wait"), 0)};
}

TTtsParameters tts_parameters(const QString& parameter) {
    const QStringList entries = read_parameter_list(parameter);
    return {.repeats = int_value(entries, QStringLiteral("tts_repeats"), 0),
            .wait = int_value(entries, QStringLiteral("tts_wait"), 0)};
}

THttpParameters http_parameters(const QString& parameter) {
    const QStringList entries = read_parameter_list(parameter);
    THttpParameters p;
    p.url = parameter_value_last(entries, QStringLiteral("http_url"));
    const QString type = parameter_value_last(entries, QStringLiteral("http_type"));
    // These are substring tests, so one type text can set several flags: "post,json" sets post and
    // json. With none of the three found, GET is chosen.
    p.get = type.contains(QLatin1String("get"));
    p.post = type.contains(QLatin1String("post"));
    p.json = type.contains(QLatin1String("json"));
    if (!p.get && !p.post && !p.json)
        p.get = true;
    p.retries = int_value(entries, QStringLiteral("http_retries"), 1);
    // retry_seconds keeps its struct default unless the name is present; a present non-number
    // becomes 0.
    if (parameter_has(entries, QStringLiteral("http_retry_seconds")))
        p.retry_seconds = int_value(entries, QStringLiteral("http_retry_seconds"), 0);
    return p;
}

TIowParameters iow_parameters(const QString& parameter) {
    const QStringList entries = read_parameter_list(parameter);
    TIowParameters p;
    p.serialnumber = parameter_value_last(entries, QStringLiteral("iow_sn"));
    p.port_text = parameter_value_last(entries, QStringLiteral("iow_port"));
    // The port text is read as digit, separator, digit. Example: "3.1" gives port 3 and device 1,
    // while "3" gives port 3 and no device.
    p.port = digit_at(p.port_text, 0);
    p.device = digit_at(p.port_text, 2);
    p.dauer = int_value(entries, QStringLiteral("iow_dauer"), 0);
    return p;
}

int wait_parameter(const QString& parameter) {
    return int_value(read_parameter_list(parameter), QStringLiteral("wait_msec"), 0);
}

TMqttParameters mqtt_parameters(const QString& parameter) {
    const QStringList entries = read_parameter_list(parameter);
    TMqttParameters p;
    p.host = parameter_value_last(entries, QStringLiteral("mqtt_host"));
    // The raw text is kept next to the parsed number, which falls back to 1883.
    p.port_text = parameter_value_last(entries, QStringLiteral("mqtt_port"));
    p.port = int_value(entries, QStringLiteral("mqtt_port"), 1883, 1883);
    p.topic = parameter_value_last(entries, QStringLiteral("mqtt_topic"));
    p.value = parameter_value_last(entries, QStringLiteral("mqtt_value"));
    return p;
}
