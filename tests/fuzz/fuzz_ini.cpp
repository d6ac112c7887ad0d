// Fuzz entry for the settings-file reader: the input is a konfig.ini as it stands on disk. It is
// read into an IniFile, every service setting is filled from it (ini_read_konfig), and the numbers
// held as text are converted with their fallbacks, as the service does on start and on reload.

#include "common/ini/ini_file.h"
#include "service/core/settings/ini_read_konfig.h"
#include "tests/fuzz/fuzz_check.h"

#include <QByteArray>
#include <QStringList>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz::check;
    const IniFile ini =
        IniFile::fromText(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));

    TServiceSettings s;
    QStringList warnings;
    ini_read_konfig(s, ini, QStringLiteral("/opt/bvwins/"), &warnings);
    for (const QString& w : warnings)
        check(w.startsWith(QStringLiteral("!! konfig.ini [")), "warnings name the file");
    check(s.traffic.url.size() <= IniFile::max_value_length, "values cut");

    (void)s.http_delay();
    (void)s.http_retries();
    (void)s.http_retry_seconds();
    (void)s.alarm_doppel_timeout();
    (void)s.httpserver_port();
    (void)s.fms32_port();
    (void)s.monitord_port();
    (void)s.poc32_port();
    for (int n = 1; n <= 3; ++n)
        (void)s.cult_port(n);
    (void)s.telnet_port();
    (void)s.message_proxy_monitord_port();

    // A number the reader takes reads back as itself once written out.
    bool converted = false;
    const int n = ini.readInteger(QStringLiteral("traffic"), QStringLiteral("delay"), 0, &converted);
    check(ini_str_to_int(QString::number(n)) == n, "a decimal number reads back");
    return 0;
}
