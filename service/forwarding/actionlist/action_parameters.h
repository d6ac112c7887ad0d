#pragma once
// The settings of each item type, read from its parameter list (names compared exactly, the last
// value counts) with the conversions and the values for missing names of the executor.

#include <QString>
#include <optional>

struct TAudioParameters {
    QString file;    // audio_file, empty: nothing is played
    int repeats = 0; // audio_repeats: plays after the first
    int wait = 0;    // audio_wait: seconds before each repetition
};
TAudioParameters audio_parameters(const QString& parameter);

struct TTtsParameters {
    int repeats = 0; // tts_repeats
    int wait = 0;    // tts_wait
};
TTtsParameters tts_parameters(const QString& parameter);

struct THttpParameters {
    QString url;
    bool get = false;                 // http_type contains "get" (or names none of the kinds)
    bool post = false;                // ... "post": a form POST
    bool json = false;                // ... "json": a JSON POST
    int retries = 1;                  // http_retries: attempts (missing: 1; not a number: 0)
    std::optional<int> retry_seconds; // http_retry_seconds; missing: the last one given
};
THttpParameters http_parameters(const QString& parameter);

struct TIowParameters {
    QString serialnumber;      // iow_sn; empty: every device
    QString port_text;         // iow_port as written, "p.d"
    std::optional<int> port;   // first character as a digit; none: the item fails
    std::optional<int> device; // third character as a digit
    int dauer = 0;             // iow_dauer, seconds
};
TIowParameters iow_parameters(const QString& parameter);

int wait_parameter(const QString& parameter); // wait_msec

struct TMqttParameters {
    QString host;
    QString port_text; // mqtt_port as written
    int port = 1883;   // not a number or missing: 1883
    QString topic;
    QString value;
};
TMqttParameters mqtt_parameters(const QString& parameter);
