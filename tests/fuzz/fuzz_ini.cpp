// Fuzz entry for the settings-file reader: the input is a konfig.ini as it stands on disk. It is
// read into an IniFile, every service setting is filled from it (ini_read_konfig), and the numbers
// held as text are converted with their fallbacks, as the service does on start and on reload.
// The administration program reads the same file into its settings and writes them back over it.

#include "admin/ui/settings/admin_settings.h"
#include "common/ini/ini_file.h"
#include "common/settings/konfig_writer.h"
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
        check(w.startsWith(QStringLiteral("!! konfig.ini [")) ||
                  w.startsWith(QStringLiteral("!!! konfig.ini [")),
              "warnings name the file");
    check(s.traffic.url.size() <= IniFile::max_value_length, "values cut");

    // Whatever the file holds, the numbers the service uses stay within their bounds.
    const auto within = [](int v, int min, int max) { return v >= min && v <= max; };
    check(within(s.http_delay(), 0, 3600), "delay bounded");
    check(within(s.http_retries(), 1, 20), "retries bounded");
    check(within(s.http_retry_seconds(), 1, 300), "retry seconds bounded");
    check(within(s.alarm_doppel_timeout(), 0, 3600), "double window bounded");
    for (int port : {s.httpserver_port(), s.fms32_port(), s.monitord_port(), s.poc32_port(), s.cult_port(1),
                     s.cult_port(2), s.cult_port(3), s.telnet_port(), s.message_proxy_monitord_port(),
                     s.ipc.port, s.proxy.port, s.mqtt.port, s.multicast.port, s.httptrigger.port,
                     s.tetracontrol.port, s.melderip[5].port, s.lardis[1].port})
        check(within(port, 1, 65535), "ports bounded");
    check(within(s.wartung.logfile_check_intervall, 0, 8760), "clean-up interval bounded");

    // The administration program: read, written back over the same text, read again.
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TAdminSettings admin;
    QStringList admin_warnings;
    admin.read(ini, QStringLiteral("/opt/bvwins/"), &admin_warnings);
    for (const QString& w : admin_warnings)
        check(w.startsWith(QStringLiteral("!! konfig.ini [")) ||
                  w.startsWith(QStringLiteral("!!! konfig.ini [")),
              "the administration program's warnings name the file");
    TIniEditor editor = TIniEditor::fromText(text);
    admin.write(editor);
    TAdminSettings again;
    again.read(IniFile::fromText(editor.text()), QStringLiteral("/opt/bvwins/"));
    check(again.update.channel == admin.update.channel && again.mqtt.port == admin.mqtt.port,
          "written settings read back");

    // A number the reader takes reads back as itself once written out.
    bool converted = false;
    const int n = ini.readInteger(QStringLiteral("traffic"), QStringLiteral("delay"), 0, &converted);
    check(ini_str_to_int(QString::number(n)) == n, "a decimal number reads back");
    return 0;
}
