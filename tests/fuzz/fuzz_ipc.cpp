// Fuzz entry for the line handling of the consoles without the network: the bytes of a connection
// cut into lines under the 64 KiB limit of both servers; each IPC line is read as the IPC branch
// reads it (JSON of any shape), and each telnet line, freed of telnet controls, runs as a console
// command against a service stand-in.
//
// Input layout: one byte of switches (bit 0: a GSM modem runs, bit 1: every client and thread is
// switched on and runs, bit 2: the telnet table has identifiers), then the reads (fuzz_reads.h).

#include "service/host/consoles/ipc_request.h"
#include "service/host/consoles/ipc_server.h"
#include "service/host/consoles/line_buffer.h"
#include "service/host/consoles/telnet_commands.h"
#include "service/host/consoles/telnet_server.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_reads.h"
#include "tests/service/consoles/fake_console_host.h"

namespace {

using fuzz::check;

void switch_on(FakeHost& host) {
    TServiceSettings& s = host.s();
    s.fms32.aktiv = s.poc32.aktiv = s.monitord.aktiv = s.iow.aktiv = s.httpserver.aktiv = true;
    s.timer.aktiv = s.gsm.aktiv = s.eventqualify.aktiv = s.qualify.aktiv = s.websocket.aktiv = true;
    s.tetra.radios[0].aktiv = true;
    for (auto& card : s.soundcards.cards)
        card.record = true;
    for (TConsoleFeature f :
         {TConsoleFeature::FMS32, TConsoleFeature::POC32, TConsoleFeature::Monitord, TConsoleFeature::IOW,
          TConsoleFeature::HTTPServer, TConsoleFeature::Soundcard0, TConsoleFeature::Soundcard2})
        host.running.insert(f);
}

// Takes every complete line; each is within the limit, and none comes after an overflow.
QList<QByteArray> take_lines(TLineBuffer& buffer) {
    QList<QByteArray> out;
    while (const std::optional<QByteArray> line = buffer.take_line()) {
        check(!buffer.overflow(), "no line after an overflow");
        check(line->size() <= buffer.max_line() && !line->contains('\n'), "a line within the limit");
        out << *line;
    }
    return out;
}

void ipc_line(const QByteArray& bytes) {
    QStringList log;
    int sent = 0;
    ipc_handle_line(
        QString::fromUtf8(bytes), [&log](const QString& text) { log << text; },
        [&sent](const QString&, const QString&) {
            ++sent;
            return false;
        });
    int actions = 0;
    for (const QString& l : log) {
        check(l.startsWith(QStringLiteral("queue IPC ")), "IPC lines only");
        actions += l == QStringLiteral("queue IPC action=send_sms") ? 1 : 0;
    }
    check(sent == actions, "one SMS per logged action");
}

void telnet_line(TTelnetCommands& commands, const QByteArray& bytes) {
    const QByteArray stripped = strip_telnet_controls(bytes);
    check(stripped.size() <= bytes.size() && !stripped.contains('\0'), "controls and NUL removed");
    const QString text = QString::fromUtf8(stripped);
    const TTelnetCommands::Reply reply = commands.execute(text);
    const QString lower = text.toLower();
    check(reply.close == (lower == u"quit" || lower == u"exit"), "only quit and exit close");
    if (reply.close)
        return;
    check(!reply.lines.isEmpty(), "every other line is answered");
    check(TTelnetCommands::format(reply.lines).endsWith("\r\n\r\n"), "a reply ends with an empty line");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    FakeHost host;
    host.modem = (data[0] & 1) != 0;
    if (data[0] & 2)
        switch_on(host);
    if (data[0] & 4)
        host.identifiers = {QStringLiteral("ALARM"), QStringLiteral("PROBE")};
    TTelnetCommands commands(host);

    TLineBuffer ipc(TIPCServer::max_line);
    TLineBuffer telnet(TTelnetServer::max_line);
    QByteArray stream;
    QList<QByteArray> lines;
    for (const fuzz::Read& read : fuzz::reads_of(data + 1, size - 1)) {
        for (int t = 0; t < read.times; ++t) {
            stream += read.bytes;
            ipc.append(read.bytes);
            telnet.append(read.bytes);
            const QList<QByteArray> taken = take_lines(ipc);
            check(take_lines(telnet) == taken, "both servers cut alike");
            for (const QByteArray& line : taken) {
                ipc_line(line);
                telnet_line(commands, line);
            }
            lines += taken;
        }
    }

    // Where the reads were split changes neither the lines nor the overflow.
    TLineBuffer whole(TIPCServer::max_line);
    whole.append(stream);
    check(take_lines(whole) == lines && whole.overflow() == ipc.overflow(),
          "the lines do not depend on the reads");
    return 0;
}
