/*
 * Turns one console line into a Reply by testing a lower-case copy against each command keyword in
 * turn and calling the console host for the work: reload, debug level, trigger, SMS, identifiers
 * and which features run. Every matching command appends its lines to the same Reply, and format
 * then turns those lines into the bytes that are sent. A quit or exit line returns at once with
 * close set and no lines. The status lines combine the host's settings snapshot with its queries
 * of what runs.
 */
#include "service/host/consoles/telnet_commands.h"

#include "common/text/delphi_text.h"
#include "common/text/sms_number.h"

#include <QHostAddress>
#include <array>
#include <utility>

namespace {

// The exact "debug set" lines and the level each sets.
constexpr std::array<std::pair<const char*, int>, 9> debug_set_commands{{
    {"debug set 0", 0},
    {"debug set off", 0},
    {"debug set 1", 1},
    {"debug set 2", 2},
    {"debug set 3", 3},
    {"debug set 4", 4},
    {"debug set 5", 5},
    {"debug set 10", 10},
    {"debug set 99", 99},
}};

} // namespace

TTelnetCommands::Reply TTelnetCommands::execute(const QString& line) {
    Reply r;
    const QString lower = line.toLower();

    // Checked first and returned from at once, so no other command runs, and the empty line list
    // does not turn into ERROR.
    if (lower == QLatin1String("quit") || lower == QLatin1String("exit")) {
        r.close = true;
        return r;
    }
    if (lower == QLatin1String("reload")) {
        host_.reload();
        r.lines << QStringLiteral("OK RELOAD");
    }
    if (lower == QLatin1String("status") || lower == QLatin1String("show status"))
        r.lines << status_lines();
    if (lower.contains(QLatin1String("debug")))
        debug(lower, r.lines);
    if (lower.contains(QLatin1String("show keywords")))
        show_keywords(r.lines);
    if (lower.contains(QLatin1String("trigger"))) {
        // The offset skips "trigger" plus one blank and cuts from the line as received, so case is
        // kept; "trigger tcptest" gives the argument "tcptest", which also runs the tcptest hook.
        const QString argument = line.mid(8);
        host_.telnet_trigger(argument);
        if (argument == QLatin1String("tcptest"))
            host_.telnet_tcptest();
        r.lines << QStringLiteral("OK Trigger [%1]").arg(argument);
    }
    if (lower.contains(QLatin1String("sendsms")))
        sendsms(line, r.lines);
    if (lower.contains(QLatin1String("websocket"))) {
        // The offset skips "websocket" (nine letters) plus one blank.
        const QString argument = line.mid(10);
        host_.update_websocket_identifier(argument);
        r.lines << QStringLiteral("OK websocket [%1]").arg(argument);
    }
    // This also happens for a matched command that added nothing, such as "status" when no feature
    // is active in the settings.
    if (r.lines.isEmpty())
        r.lines << QStringLiteral("ERROR");
    return r;
}

void TTelnetCommands::debug(const QString& lower, QStringList& reply) {
    // Only a line equal to a table entry changes the level; any other line containing "debug",
    // such as "debug set 7", only reports the current level.
    for (const auto& [command, level] : debug_set_commands) {
        if (lower == QLatin1String(command)) {
            host_.log(QStringLiteral("setze DEBUG-Level auf %1").arg(level));
            host_.set_debug_level(level);
            break;
        }
    }
    reply << QStringLiteral("DEBUG LEVEL %1").arg(host_.debug_level());
}

void TTelnetCommands::show_keywords(QStringList& reply) {
    const QStringList identifiers = host_.telnet_identifiers();
    if (identifiers.isEmpty()) {
        reply << QStringLiteral("ERROR show keywords [no data]");
        return;
    }
    for (int i = 0; i < identifiers.size(); ++i)
        reply << QStringLiteral("%1: %2").arg(i).arg(identifiers.at(i));
}

void TTelnetCommands::sendsms(const QString& line, QStringList& reply) {
    // The offset skips "sendsms" plus one blank; for "sendsms 0123 hello there" the number is
    // "0123" and the message is everything after the first blank.
    const QString text = delphi_trim(line.mid(8));
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0) {
        reply << QStringLiteral("sendsms, falsche Anzahl Parameter [%1]").arg(text);
        return;
    }
    const QString number = delphi_trim(text.left(blank));
    const QString message = delphi_trim(text.mid(blank));
    // The number is checked only after the send fails, so a valid number that fails is reported as
    // no modem running.
    if (host_.send_sms(number, message))
        reply << QStringLiteral("SMS an [%1] mit [%2] gesendet").arg(number, message);
    else if (!sms_number_valid(number))
        reply << QStringLiteral("sendsms, ungültige Rufnummer [%1]").arg(number);
    else
        reply << QStringLiteral("kein GSM-Modem aktiv");
}

QStringList TTelnetCommands::status_lines() const {
    const auto s = host_.settings();
    QStringList lines;
    // A feature off in the settings adds no line; one that is on shows the configured host and
    // port only while the host reports it running.
    const auto client = [&](bool aktiv, TConsoleFeature f, const char* name, const QString& host,
                            const QString& port) {
        if (!aktiv)
            return;
        if (host_.runs(f))
            lines << QStringLiteral("%1 active [%2:%3]").arg(QLatin1String(name), host, port);
        else
            lines << QStringLiteral("%1 NOT active").arg(QLatin1String(name));
    };
    client(s->fms32.aktiv, TConsoleFeature::FMS32, "FMS32", s->fms32.host, s->fms32.port);
    client(s->poc32.aktiv, TConsoleFeature::POC32, "POC32", s->poc32.host, s->poc32.port);
    client(s->monitord.aktiv, TConsoleFeature::Monitord, "monitord", s->monitord.host, s->monitord.port);
    if (s->iow.aktiv)
        lines << (host_.runs(TConsoleFeature::IOW) ? QStringLiteral("IOW active")
                                                   : QStringLiteral("IOW NOT active"));
    if (s->httpserver.aktiv) {
        // The address the page listens on, "*" for every address; its port as bound.
        const TListenPoint point = host_.listen_point(TConsoleFeature::HTTPServer);
        const bool every = point.address.isNull() || point.address == QHostAddress(QHostAddress::Any) ||
                           point.address == QHostAddress(QHostAddress::AnyIPv4) ||
                           point.address == QHostAddress(QHostAddress::AnyIPv6);
        const QString where = every ? QStringLiteral("*") : point.address.toString();
        // A port of 0 means the page was not found or reported no port, so the configured port
        // text is shown instead.
        const QString port = point.port != 0 ? QString::number(point.port) : s->httpserver.port;
        lines << (host_.runs(TConsoleFeature::HTTPServer)
                      ? QStringLiteral("HTTP active [%1:%2]").arg(where, port)
                      : QStringLiteral("HTTP NOT active"));
    }
    if (s->timer.aktiv)
        lines << QStringLiteral("TIMER active");
    if (s->gsm.aktiv)
        lines << QStringLiteral("GSM active [%1]").arg(s->gsm.port);
    if (s->eventqualify.aktiv)
        lines << QStringLiteral("Event Qualify active");
    if (s->qualify.aktiv)
        lines << QStringLiteral("Qualify active");
    // Only the first TETRA radio is reported.
    if (s->tetra.radios[0].aktiv)
        lines << QStringLiteral("TETRA active [%1][%2]")
                     .arg(s->tetra.radios[0].port, s->tetra.radios[0].alarmart);
    if (s->websocket.aktiv)
        lines << QStringLiteral("WebSocket active");
    const std::array<bool, 4> record{s->soundcards.cards[0].record, s->soundcards.cards[1].record,
                                     s->soundcards.cards[2].record, s->soundcards.cards[3].record};
    const std::array<TConsoleFeature, 4> cards{TConsoleFeature::Soundcard0, TConsoleFeature::Soundcard1,
                                               TConsoleFeature::Soundcard2, TConsoleFeature::Soundcard3};
    // Index i is the card number, so card 2 recording but not running gives "Record Soundcard 2
    // NOT active".
    for (int i = 0; i < 4; ++i) {
        if (record[i])
            lines << QStringLiteral("Record Soundcard %1 %2active")
                         .arg(i)
                         .arg(host_.runs(cards[i]) ? "" : "NOT ");
    }
    return lines;
}

QByteArray TTelnetCommands::format(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines)
        out += l.toUtf8() + "\r\n";
    // The extra CR LF ends the block, so an empty list still sends one CR LF.
    return out + "\r\n";
}
