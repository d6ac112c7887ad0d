#include "common/systemd/unit_file.h"

namespace bv::systemd {

QString escape_specifiers(const QString& value) {
    QString out = value;
    out.replace(QLatin1Char('%'), QLatin1String("%%"));
    return out;
}

bool unit_value_ok(const QString& value) {
    for (const QChar c : value) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c.unicode() == 0) {
            return false;
        }
    }
    return true;
}

QString exec_quote(const QString& word) {
    bool needs_quotes = word.isEmpty();
    QString body;
    for (const QChar c : word) {
        const char16_t u = c.unicode();
        if (u == u'%') {
            body += QLatin1String("%%");
        } else if (u == u'$') {
            body += QLatin1String("$$");
        } else if (u == u'"' || u == u'\\') {
            needs_quotes = true;
            body += QLatin1Char('\\');
            body += c;
        } else if (u == u'\t') {
            needs_quotes = true;
            body += QLatin1String("\\t");
        } else if (u < 32 || u == 127) {
            needs_quotes = true;
            body += QStringLiteral("\\x%1").arg(static_cast<int>(u), 2, 16, QLatin1Char('0'));
        } else {
            if (u == u' ' || u == u'\'' || u == u';') {
                needs_quotes = true;
            }
            body += c;
        }
    }
    return needs_quotes ? QLatin1Char('"') + body + QLatin1Char('"') : body;
}

QString unit_file_text(const TUnitSpec& unit_spec) {
    QStringList exec{exec_quote(unit_spec.program_path), QStringLiteral("--program-dir"),
                     exec_quote(unit_spec.program_dir)};
    for (const QString& arg : unit_spec.extra_args) {
        exec << exec_quote(arg);
    }

    QString text;
    text +=
        QStringLiteral("# Written by %1 --install; removed by --uninstall.\n").arg(unit_spec.program_path);
    text += QStringLiteral("[Unit]\n");
    text += QStringLiteral("Description=%1\n").arg(escape_specifiers(unit_spec.display_name));
    text += QStringLiteral("Wants=network-online.target\n");
    text += QStringLiteral("After=network-online.target\n");
    // Never give up restarting: an alarm service that stays down is worse than one that keeps trying.
    text += QStringLiteral("StartLimitIntervalSec=0\n");
    text += QStringLiteral("\n[Service]\n");
    text += QStringLiteral("Type=notify\n");
    text += QStringLiteral("NotifyAccess=main\n");
    text += QStringLiteral("ExecStart=%1\n").arg(exec.join(QLatin1Char(' ')));
    text += QStringLiteral("WorkingDirectory=%1\n").arg(escape_specifiers(unit_spec.program_dir));
    // Restart whenever the service ends without being stopped through systemd (crash, abort, exit).
    text += QStringLiteral("Restart=always\n");
    text += QStringLiteral("RestartSec=%1\n").arg(unit_spec.restart_sec);
    text += QStringLiteral("TimeoutStartSec=%1\n").arg(unit_spec.start_timeout_sec);
    // The stop reports progress with EXTEND_TIMEOUT_USEC while its threads end.
    text += QStringLiteral("TimeoutStopSec=90\n");
    text += QStringLiteral("KillMode=mixed\n");
    // Room for the servers' capped connections beside the sockets, files and database an alarm needs.
    text += QStringLiteral("LimitNOFILE=16384\n");
    if (!unit_spec.user.isEmpty()) {
        text += QStringLiteral("User=%1\n").arg(escape_specifiers(unit_spec.user));
        // The status page and the HTTP trigger listen on ports below 1024.
        text += QStringLiteral("AmbientCapabilities=CAP_NET_BIND_SERVICE\n");
        text += QStringLiteral("CapabilityBoundingSet=CAP_NET_BIND_SERVICE\n");
    } else {
        // As root the service keeps root's capabilities: it restarts other services and the computer
        // through systemd. The ambient grant still holds when a drop-in adds User=.
        text += QStringLiteral("AmbientCapabilities=CAP_NET_BIND_SERVICE\n");
    }
    text += QStringLiteral("\n[Install]\n");
    text += QStringLiteral("WantedBy=multi-user.target\n");
    return text;
}

} // namespace bv::systemd
