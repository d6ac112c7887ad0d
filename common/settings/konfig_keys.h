#pragma once
// The keys of konfig.ini, the settings file that the alarm service, the administration program
// and the updater share. Each key stands here once, with its type and the default of every program
// that reads it; the programs read and write the file only through this table.
//
// Numbered instances are one row with an index pattern:
//   "{n}" in a section or key name: the instance number 1 .. instances, where instance 1 adds
//         nothing ("aktiv{n}" is aktiv, aktiv2 .. aktiv6; "melder{n}" is melder, melder2 ..);
//   "{i}" in a key name: the item 0 .. items-1 in decimal ("card{i}_record");
//   "{x}" in a key name: the item 0 .. items-1 as one lower-case hexadecimal digit ("fzg_{x}").
// A default is the text the program takes for a missing key ("1"/"0" for a Boolean), nullptr where
// the program does not read the key at all. "{dir}" in a default is the program directory with its
// trailing '/'. A default with '|' lists one value per item (rows with items) or per instance.

#include <cstddef>
#include <iterator>
#include <limits>
#include <string_view>

enum class TKonfigType {
    Text,    // the text as read
    Integer, // 32-bit, "0x"/"$" hexadecimal or decimal; a malformed number takes the default
    Boolean, // an integer, any non-zero value is true; a malformed number takes the default
    Number,  // a number held as text and converted by its user: a malformed one gives `fallback`
};

enum class TKonfigProgram { Service, Admin, Updater };

// The values a number may take; one outside takes the program's default with a "!!" line.
struct TKonfigRange {
    int min = std::numeric_limits<int>::min();
    int max = std::numeric_limits<int>::max();

    constexpr bool contains(int v) const { return v >= min && v <= max; }
    constexpr bool bounded() const {
        return min != std::numeric_limits<int>::min() || max != std::numeric_limits<int>::max();
    }
};

struct TKonfigKey {
    std::string_view section;
    std::string_view key;
    TKonfigType type;
    int instances; // values of "{n}"
    int items;     // values of "{i}" / "{x}"
    const char* service;
    const char* admin;
    const char* updater;
    int fallback;            // Number only: the value its user takes for a text that is no number
    TKonfigRange range = {}; // Integer and Number only

    const char* default_of(TKonfigProgram p) const {
        return p == TKonfigProgram::Service ? service : p == TKonfigProgram::Admin ? admin : updater;
    }
};

namespace konfig_detail {
using enum TKonfigType;
inline constexpr const char* no = nullptr; // the program does not read the key
inline constexpr const char* card_prefixes = "Soundkarte1|Soundkarte2|Soundkarte3|Soundkarte4";
// Bounds: ports; the alarm-API client's attempts and pause between them; delays, windows, ages
// and intervals in seconds (or hours) that would otherwise overflow. Both programs read through
// these bounds and the administration program refuses to save a value outside them, so a bound
// never refuses a value that has a meaning: 0 attempts make one attempt, an interval of 0 runs at
// every maintenance tick, a time-to-live or window of 0 keeps nothing beyond the current second, a
// watchdog limit of 0 is reached at once. The one exception is the age of the log files: under one
// day the clean-up would delete the log files being written, the service's and the other programs'.
inline constexpr TKonfigRange port{1, 65535};
inline constexpr TKonfigRange retries{0, 20};
inline constexpr TKonfigRange retry_seconds{1, 300};
inline constexpr TKonfigRange spool_age{10, 86400};      // seconds
inline constexpr TKonfigRange up_to_an_hour{0, 3600}; // seconds
inline constexpr TKonfigRange up_to_a_day{0, 86400};  // seconds
inline constexpr TKonfigRange up_to_a_year_in_hours{0, 8760};
inline constexpr TKonfigRange log_days{1, std::numeric_limits<int>::max()};
inline constexpr const char* status_flags = "0|1|1|1|1|0|1|1|1|0|1|0|0|0|0|0"; // passed on: 1-4, 6-8, A

// clang-format off
inline constexpr TKonfigKey keys[] = {
    // section, key, type, instances, items, default of the service, administration program, updater,
    // fallback, bounds
    // The database file is [db] dir followed directly by [db] name.
    {"db",                     "name",                           Text,    1, 1,  "bvwins.mdb",        "bvwins.mdb",    no,             0},
    {"db",                     "dir",                            Text,    1, 1,  "{dir}",             "{dir}",         no,             0},
    {"db",                     "type",                           Text,    1, 1,  no,                  "ado",           no,             0},
    {"logging",                "dir",                            Text,    1, 1,  "{dir}log/",         "{dir}log/",     "{dir}log/",    0},
    {"logging",                "days",                           Integer, 1, 1,  "30",                no,              no,             0, log_days},
    {"logging",                "sqlite",                         Boolean, 1, 1,  "0",                 no,              no,             0},
    // [debug] level: the updater reads it and does nothing with it; [debug] modus is its own.
    {"debug",                  "level",                          Integer, 1, 1,  "0",                 "0",             "1",            0},
    {"debug",                  "modus",                          Boolean, 1, 1,  no,                  no,              "0",            0},
    {"backup",                 "dir",                            Text,    1, 1,  no,                  "{dir}backup/",  no,             0},
    // [fernwartung] programm: the remote-maintenance program the station supplies (relative to the
    // program directory unless absolute); the administration program reads it and never writes it.
    {"fernwartung",            "programm",                       Text,    1, 1,  no,                  "TeamviewerQS.exe", no,          0},
    // [update] aktiv differs: the administration program shows the switch on by default (and its
    // first save writes the 1 it shows), while the service and the updater take a missing key as
    // off (an updater without the key does nothing).
    {"update",                 "aktiv",                          Boolean, 1, 1,  "0",                 "1",             "0",            0},
    {"update",                 "channel",                        Integer, 1, 1,  no,                  "0",             no,             0},
    {"update",                 "intervall",                      Integer, 1, 1,  no,                  no,              "12",           0},
    {"httpserver",             "port",                           Number,  1, 1,  "81",                "81",            no,            81, port},
    {"httpserver",             "aktiv",                          Boolean, 1, 1,  "1",                 "1",             no,             0},
    {"httpserver",             "logging_hours",                  Integer, 1, 1,  "48",                no,              no,             0},
    // The status page's address; empty: every address.
    {"httpserver",             "ip",                             Text,    1, 1,  "",                  no,              no,             0},
    {"traffic",                "delay",                          Number,  1, 1,  "0",                 "0",             no,             0, up_to_an_hour},
    // [traffic] retries differs: 4 attempts in the service, "3" in the administration program, whose
    // list shows 3 for a file without the key and whose first save writes it.
    {"traffic",                "retries",                        Number,  1, 1,  "4",                 "3",             no,             3, retries},
    {"traffic",                "retry_seconds",                  Number,  1, 1,  "10",                "10",            no,            30, retry_seconds},
    // [traffic] spool_max_age: seconds a spooled request is tried at the most (at start and while
    // the service runs); older ones are dropped with a "!!!" line.
    {"traffic",                "spool_max_age",                  Number,  1, 1,  "600",               no,              no,           600, spool_age},
    {"traffic",                "sendername",                     Text,    1, 1,  "",                  "",              no,             0},
    // The TLS switch differs in name: the administration program reads and writes [traffic] ssl,
    // the service reads only [traffic] nossl, which the administration program never writes.
    {"traffic",                "ssl",                            Boolean, 1, 1,  no,                  "1",             no,             0},
    {"traffic",                "nossl",                          Boolean, 1, 1,  "0",                 "0",             no,             0},
    // [traffic] url: every program's replacement of the built-in alarm-API hosts (the
    // administration program reads it for its key requests and never writes it).
    {"traffic",                "url",                            Text,    1, 1,  "",                  "",              "",             0},
    {"alarm",                  "doppel_timeout",                 Number,  1, 1,  "20",                "20",            no,            20, up_to_an_hour},
    {"alarm",                  "doppel_ignore_text",             Boolean, 1, 1,  "0",                 "0",             no,             0},
    {"alarm",                  "record",                         Boolean, 1, 1,  "0",                 "0",             no,             0},
    {"alarm",                  "record_time_min",                Integer, 1, 1,  "15",                no,              no,             0},
    {"alarm",                  "record_time_max",                Integer, 1, 1,  "120",               no,              no,             0},
    {"proxy",                  "server",                         Text,    1, 1,  "",                  "",              "",             0},
    {"proxy",                  "port",                           Integer, 1, 1,  "80",                "80",            "80",           0, port},
    {"proxy",                  "username",                       Text,    1, 1,  "",                  "",              "",             0},
    {"proxy",                  "password",                       Text,    1, 1,  "",                  "",              "",             0},
    // The decoder hosts differ: "localhost" in the service, "127.0.0.1" in the administration program.
    {"fms32",                  "host",                           Text,    1, 1,  "localhost",         "127.0.0.1",     no,             0},
    {"fms32",                  "port",                           Number,  1, 1,  "9300",              "9300",          no,          9300, port},
    {"fms32",                  "aktiv",                          Boolean, 1, 1,  "0",                 "0",             no,             0},
    {"monitord",               "host",                           Text,    1, 1,  "localhost",         "127.0.0.1",     no,             0},
    {"monitord",               "port",                           Number,  1, 1,  "9333",              "9333",          no,          9333, port},
    {"monitord",               "aktiv",                          Boolean, 1, 1,  "0",                 "0",             no,             0},
    {"poc32",                  "host",                           Text,    1, 1,  "localhost",         "127.0.0.1",     no,             0},
    {"poc32",                  "port",                           Number,  1, 1,  "8000",              "8000",          no,          8000, port},
    {"poc32",                  "passwort",                       Text,    1, 1,  "",                  "",              no,             0},
    {"poc32",                  "aktiv",                          Boolean, 1, 1,  "0",                 "0",             no,             0},
    {"poc32",                  "ttl",                            Integer, 1, 1,  "30",                no,              no,             0, up_to_a_day},
    // [cult]: three links; the addresses differ like the decoder hosts.
    {"cult",                   "show",                           Boolean, 1, 1,  no,                  "0",             no,             0},
    {"cult",                   "ip{n}",                          Text,    3, 1,  "localhost",         "127.0.0.1",     no,             0},
    {"cult",                   "port{n}",                        Number,  3, 1,  "6000",              "6000",          no,          6000, port},
    {"cult",                   "aktiv{n}",                       Boolean, 3, 1,  "0",                 "0",             no,             0},
    {"tetra",                  "service_13_status",              Boolean, 1, 1,  "0",                 no,              no,             0},
    {"tetra",                  "service_109_status",             Boolean, 1, 1,  "0",                 no,              no,             0},
    // [tetra]: six radios. speed differs (9600 / 38400), and so do the handshake lines DTR and RTS
    // (on in the service, off in the administration program).
    {"tetra",                  "aktiv{n}",                       Boolean, 6, 1,  "0",                 "0",             no,             0},
    {"tetra",                  "port{n}",                        Text,    6, 1,  "com3",              "com3",          no,             0},
    {"tetra",                  "speed{n}",                       Integer, 6, 1,  "9600",              "38400",         no,             0},
    {"tetra",                  "art{n}",                         Text,    6, 1,  "SDS",               "SDS",           no,             0},
    {"tetra",                  "modus{n}",                       Text,    6, 1,  "aktiv",             "aktiv",         no,             0},
    {"tetra",                  "hwflow_dtr{n}",                  Boolean, 6, 1,  "1",                 "0",             no,             0},
    {"tetra",                  "hwflow_rts{n}",                  Boolean, 6, 1,  "1",                 "0",             no,             0},
    {"tetra",                  "hwflow_dsr{n}",                  Boolean, 6, 1,  "0",                 no,              no,             0},
    {"tetra",                  "hwflow_cts{n}",                  Boolean, 6, 1,  "0",                 no,              no,             0},
    {"tetra",                  "swflow{n}",                      Boolean, 6, 1,  "0",                 no,              no,             0},
    {"tetra",                  "udh_end_string{n}",              Text,    6, 1,  "",                  no,              no,             0},
    {"tetra",                  "ils{n}",                         Text,    6, 1,  "",                  no,              no,             0},
    {"tetra",                  "ctsp_interval{n}",               Integer, 6, 1,  "0",                 no,              no,             0, up_to_a_day},
    {"tetra",                  "ctsp{n}_{i}",                    Text,    6, 20, "",                  no,              no,             0},
    {"tetra",                  "fzg{n}_{x}",                     Boolean, 6, 16, status_flags,        no,              no,             0},
    // [expressalarm] ttl differs: 60 / 30 seconds.
    {"expressalarm",           "ttl",                            Integer, 1, 1,  "60",                "30",            no,             0, up_to_an_hour},
    {"qualify",                "show",                           Boolean, 1, 1,  "0",                 "0",             no,             0},
    {"qualify",                "aktiv",                          Boolean, 1, 1,  "0",                 "0",             no,             0},
    {"qualify",                "repeat",                         Integer, 1, 1,  "60",                no,              no,             0, up_to_a_day},
    {"eventqualify",           "show",                           Boolean, 1, 1,  "0",                 "0",             no,             0},
    {"eventqualify",           "aktiv",                          Boolean, 1, 1,  "0",                 "0",             no,             0},
    {"iow",                    "show",                           Boolean, 1, 1,  "0",                 "0",             no,             0},
    {"iow",                    "aktiv",                          Boolean, 1, 1,  "0",                 "0",             no,             0},
    {"telnet",                 "show",                           Boolean, 1, 1,  "0",                 "0",             no,             0},
    {"telnet",                 "aktiv",                          Boolean, 1, 1,  "0",                 "0",             no,             0},
    {"telnet",                 "port",                           Number,  1, 1,  "9000",              "9000",          no,          9000, port},
    // The telnet console's address; empty: 127.0.0.1 only.
    {"telnet",                 "ip",                             Text,    1, 1,  "",                  no,              no,             0},
    {"ipc",                    "aktiv",                          Boolean, 1, 1,  "1",                 "1",             no,             0},
    {"ipc",                    "port",                           Integer, 1, 1,  "8999",              "8999",          no,             0, port},
    // [gsm] speed differs: 19200 / 9600.
    {"gsm",                    "aktiv",                          Boolean, 1, 1,  "0",                 "0",             no,             0},
    {"gsm",                    "show",                           Boolean, 1, 1,  "0",                 "0",             no,             0},
    {"gsm",                    "speed",                          Integer, 1, 1,  "19200",             "9600",          no,             0},
    {"gsm",                    "port",                           Text,    1, 1,  "com3",              "com3",          no,             0},
    {"gsm",                    "chip",                           Text,    1, 1,  "egs3",              "egs3",          no,             0},
    {"gsm",                    "dnr",                            Text,    1, 1,  "+490000000000",     "+490000000000", no,             0},
    {"gsm",                    "use_escape_char",                Boolean, 1, 1,  "0",                 no,              no,             0},
    {"pocsag",                 "ack_delete",                     Boolean, 1, 1,  "1",                 "1",             no,             0},
    {"pocsag",                 "null_delete",                    Boolean, 1, 1,  "1",                 "1",             no,             0},
    {"pocsag",                 "eot_delete",                     Boolean, 1, 1,  "1",                 "1",             no,             0},
    {"pocsag",                 "crlf_delete",                    Boolean, 1, 1,  "1",                 "1",             no,             0},
    {"pocsag",                 "crlf_replace",                   Boolean, 1, 1,  "0",                 "0",             no,             0},
    {"pocsag",                 "proz3c_replace",                 Boolean, 1, 1,  "1",                 "1",             no,             0},
    {"pocsag",                 "proz3e_replace",                 Boolean, 1, 1,  "1",                 "1",             no,             0},
    {"pocsag",                 "zeilentrenner_aktiv",            Boolean, 1, 1,  "0",                 "0",             no,             0},
    {"pocsag",                 "zeilentrenner_bezeichnung",      Text,    1, 1,  "",                  "",              no,             0},
    {"pocsag",                 "zeile_strasse",                  Integer, 1, 1,  "0",                 "0",             no,             0},
    {"pocsag",                 "zeile_ort",                      Integer, 1, 1,  "0",                 "0",             no,             0},
    {"fms",                    "fzg_{x}",                        Boolean, 1, 16, status_flags,        no,              no,             0},
    {"fms",                    "autolearn",                      Boolean, 1, 1,  "0",                 no,              no,             0},
    {"fms",                    "status_autoupdate",              Boolean, 1, 1,  "0",                 no,              no,             0},
    {"filter",                 "aktiv",                          Boolean, 1, 1,  "0",                 "0",             no,             0},
    {"delay",                  "aktiv",                          Boolean, 1, 1,  no,                  "0",             no,             0},
    // Pager receivers: [melder] .. [melder6] serial, [melderip] .. [melderip6] networked.
    {"melder",                 "show",                           Boolean, 1, 1,  "0",                 "0",             no,             0},
    {"melder{n}",              "aktiv",                          Boolean, 6, 1,  "0",                 "0",             no,             0},
    {"melder{n}",              "port",                           Text,    6, 1,  "com3",              "com3",          no,             0},
    {"melder{n}",              "speed",                          Integer, 6, 1,  "9600",              "9600",          no,             0},
    {"melder{n}",              "identifier",                     Text,    6, 1,  "1|2|3|4|5|6",       no,              no,             0},
    {"melderip{n}",            "aktiv",                          Boolean, 6, 1,  "0",                 "0",             no,             0},
    {"melderip{n}",            "host",                           Text,    6, 1,  "127.0.0.1",         "127.0.0.1",     no,             0},
    {"melderip{n}",            "port",                           Integer, 6, 1,  "5006",              "5006",          no,             0, port},
    {"melderip{n}",            "identifier",                     Text,    6, 1,  "1|2|3|4|5|6",       no,              no,             0},
    {"battery",                "show",                           Boolean, 1, 1,  no,                  "1",             no,             0},
    // [lardis], [lardis2]: history and radio status of the second link differ (on in the
    // service, off in the administration program).
    {"lardis{n}",              "aktiv",                          Boolean, 2, 1,  "0",                 "0",             no,             0},
    {"lardis{n}",              "host",                           Text,    2, 1,  "127.0.0.1",         "127.0.0.1",     no,             0},
    {"lardis{n}",              "port",                           Integer, 2, 1,  "2001|2002",         "2001|2002",     no,             0, port},
    {"lardis{n}",              "history_aktiv",                  Boolean, 2, 1,  "1",                 "1|0",           no,             0},
    {"lardis{n}",              "mail_aktiv",                     Boolean, 2, 1,  "0",                 "0",             no,             0},
    {"lardis{n}",              "radiostatus_aktiv",              Boolean, 2, 1,  "1",                 "1|0",           no,             0},
    {"lardis{n}",              "ignore_line_startstring_{i}",    Text,    2, 10, "",                  no,              no,             0},
    // [tetracontrol] port differs: 8081 / 8080.
    {"tetracontrol",           "aktiv",                          Boolean, 1, 1,  "0",                 "0",             no,             0},
    {"tetracontrol",           "host",                           Text,    1, 1,  "127.0.0.1",         "127.0.0.1",     no,             0},
    {"tetracontrol",           "port",                           Integer, 1, 1,  "8081",              "8080",          no,             0, port},
    {"tetracontrol",           "token",                          Text,    1, 1,  "",                  "",              no,             0},
    {"mqtt",                   "aktiv",                          Boolean, 1, 1,  "0",                 "0",             no,             0},
    {"mqtt",                   "host",                           Text,    1, 1,  "127.0.0.1",         "127.0.0.1",     no,             0},
    {"mqtt",                   "port",                           Integer, 1, 1,  "1883",              "1883",          no,             0, port},
    {"mqtt",                   "user",                           Text,    1, 1,  "",                  "",              no,             0},
    {"mqtt",                   "password",                       Text,    1, 1,  "",                  "",              no,             0},
    {"mqtt",                   "keepalive_aktiv",                Boolean, 1, 1,  "0",                 "0",             no,             0},
    {"mqtt",                   "subscribe{n}",                   Text,    3, 1,  "",                  "",              no,             0},
    {"mqtt",                   "qos_level",                      Integer, 1, 1,  no,                  "0",             no,             0},
    {"mqtt",                   "qos_timeout",                    Integer, 1, 1,  no,                  "60",            no,             0},
    {"mqtt",                   "qos_interval",                   Integer, 1, 1,  no,                  "60",            no,             0},
    {"multicast",              "aktiv",                          Boolean, 1, 1,  "0",                 "0",             no,             0},
    {"multicast",              "host",                           Text,    1, 1,  "224.0.0.1",         "224.0.0.1",     no,             0},
    {"multicast",              "port",                           Integer, 1, 1,  "10000",             "10000",         no,             0, port},
    {"multicast",              "ils",                            Text,    1, 1,  "",                  no,              no,             0},
    {"multicast",              "filter",                         Text,    1, 1,  "",                  "",              no,             0},
    {"httptrigger",            "aktiv",                          Boolean, 1, 1,  "0",                 "0",             no,             0},
    {"httptrigger",            "port",                           Integer, 1, 1,  "83",                "83",            no,             0, port},
    // The HTTP trigger server's address; empty: every address.
    {"httptrigger",            "ip",                             Text,    1, 1,  "",                  no,              no,             0},
    {"folderwatch",            "aktiv",                          Boolean, 1, 1,  "0",                 no,              no,             0},
    {"folderwatch",            "backup",                         Boolean, 1, 1,  "0",                 no,              no,             0},
    {"folderwatch",            "dir",                            Text,    1, 1,  "{dir}folderwatch/", no,              no,             0},
    {"folderwatch",            "backupdir",                      Text,    1, 1,  "{dir}backup/",      no,              no,             0},
    {"wartung",                "intervall",                      Integer, 1, 1,  "60",                no,              no,             0},
    {"wartung",                "logfile_check_intervall",        Integer, 1, 1,  "1",                 no,              no,             0, up_to_a_year_in_hours},
    {"wartung",                "alarmdata_ttl",                  Integer, 1, 1,  "3600",              no,              no,             0, up_to_a_day},
    // [soundcards] freespace differs: 5 / 20 per cent.
    {"soundcards",             "dir",                            Text,    1, 1,  "{dir}aufnahme/",    no,              no,             0},
    {"soundcards",             "days",                           Integer, 1, 1,  "10",                "10",            no,             0},
    {"soundcards",             "freespace",                      Integer, 1, 1,  "5",                 "20",            no,             0},
    {"soundcards",             "card{i}_record",                 Boolean, 1, 4,  "0",                 "0",             no,             0},
    {"soundcards",             "card{i}_id",                     Integer, 1, 4,  "0",                 "0",             no,             0},
    {"soundcards",             "card{i}_prefix",                 Text,    1, 4,  card_prefixes,       no,              no,             0},
    {"soundcards",             "card{i}_gain",                   Integer, 1, 4,  "40",                "40",            no,             0},
    {"websocket",              "show",                           Boolean, 1, 1,  "0",                 "0",             no,             0},
    {"websocket",              "aktiv",                          Boolean, 1, 1,  "0",                 "0",             no,             0},
    {"websocket",              "identifier",                     Text,    1, 1,  "00:00:00:00:00:00", no,              no,             0},
    {"timer",                  "show",                           Boolean, 1, 1,  "0",                 "0",             no,             0},
    {"timer",                  "aktiv",                          Boolean, 1, 1,  "0",                 "0",             no,             0},
    // [texterkennung] show differs: off in the service, on in the administration program.
    {"texterkennung",          "show",                           Boolean, 1, 1,  "0",                 "1",             no,             0},
    {"texterkennung",          "aktiv",                          Boolean, 1, 1,  "1",                 "1",             no,             0},
    {"rts",                    "aktiv",                          Boolean, 1, 1,  "0",                 "0",             no,             0},
    {"rts",                    "show",                           Boolean, 1, 1,  "0",                 "0",             no,             0},
    {"rts",                    "port",                           Text,    1, 1,  "com1",              "com1",          no,             0},
    {"decodercheck",           "aktiv",                          Boolean, 1, 1,  "0",                 no,              no,             0},
    {"decodercheck",           "devicenumber",                   Integer, 1, 1,  "0",                 no,              no,             0},
    {"decodercheck",           "sound_file",                     Text,    1, 1,  "{dir}CA90C.wav",    no,              no,             0},
    {"decodercheck",           "max_no_signal_seconds",          Integer, 1, 1,  "900",               no,              no,             0, up_to_a_day},
    {"decodercheck",           "min_between_playsound_seconds",  Integer, 1, 1,  "15",                no,              no,             0, up_to_a_day},
    {"decodercheck",           "max_waiting_signal_after_sound", Integer, 1, 1,  "30",                no,              no,             0, up_to_an_hour},
    {"decodercheck",           "reboot_system",                  Boolean, 1, 1,  "0",                 no,              no,             0},
    {"send_error_reports",     "aktiv",                          Boolean, 1, 1,  "0",                 no,              no,             0},
    // [message_proxy_monitord] port differs: "9333" / "9334".
    {"message_proxy_monitord", "aktiv",                          Boolean, 1, 1,  "0",                 "0",             no,             0},
    {"message_proxy_monitord", "port",                           Number,  1, 1,  "9333",              "9334",          no,          9333, port},
    {"wus_check",              "aktiv",                          Boolean, 1, 1,  "1",                 no,              no,             0},
};
// clang-format on
} // namespace konfig_detail

inline constexpr const auto& konfig_keys = konfig_detail::keys;

// The position of a key in the table as it stands there (the pattern, "aktiv{n}"), or -1.
constexpr int konfig_index(std::string_view section, std::string_view key) {
    for (std::size_t i = 0; i < std::size(konfig_keys); ++i)
        if (konfig_keys[i].section == section && konfig_keys[i].key == key)
            return static_cast<int>(i);
    return -1;
}

// The row of a key, found while compiling: a name that is not in the table does not compile.
consteval const TKonfigKey& konfig_key(std::string_view section, std::string_view key) {
    const int i = konfig_index(section, key);
    if (i < 0)
        throw "konfig.ini key missing from the table";
    return konfig_keys[i];
}
