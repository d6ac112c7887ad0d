/*
 * Fills the three slots from the comma-separated setting. An empty slot repeats the last host
 * given, leading empty slots take the first host given, and a setting that names no host returns
 * builtin. For example, "a,,b:9000" gives a:8001, a:8001, b:9000.
 */
#include "service/receivers/cloud/websocket_hosts.h"

#include "common/http/bvhttp_settings.h"

#include <QStringList>

namespace {

// "host", "host:port", "[v6]:port"; a port that does not convert keeps 8001.
TWebSocketHost parse_entry(const QString& entry) {
    TWebSocketHost h;
    QString text = entry.trimmed();
    const qsizetype colon = text.lastIndexOf(u':');
    const bool bracketed = text.startsWith(u'[');
    // A colon inside brackets belongs to the address: "[::1]" keeps port 8001, while
    // "[fe80::1]:9000" gives port 9000 and host fe80::1.
    if (colon > 0 && (!bracketed || text.at(colon - 1) == u']')) {
        bool ok = false;
        const uint port = text.mid(colon + 1).toUInt(&ok);
        // A port of 0 or above 65535 keeps 8001, but the text after the colon is still cut off.
        if (ok && port > 0 && port < 65536)
            h.port = quint16(port);
        text = text.left(colon);
    }
    if (bracketed && text.endsWith(u']'))
        text = text.mid(1, text.size() - 2);
    h.host = text;
    return h;
}

} // namespace

TWebSocketHosts websocket_hosts(const QString& setting, const TWebSocketHosts& builtin) {
    const QStringList entries = setting.split(u',');
    std::array<TWebSocketHost, 3> hosts;
    const TWebSocketHost* last = nullptr;
    for (size_t i = 0; i < hosts.size(); ++i) {
        const TWebSocketHost h =
            qsizetype(i) < entries.size() ? parse_entry(entries[qsizetype(i)]) : TWebSocketHost{};
        if (!h.host.isEmpty())
            hosts[i] = h;
        else if (last)
            hosts[i] = *last;
        if (!hosts[i].host.isEmpty())
            last = &hosts[i];
    }
    if (!last)
        return builtin;
    // Entries missing in front take the first one given.
    for (size_t i = 0; i < hosts.size() && hosts[i].host.isEmpty(); ++i)
        for (size_t j = i + 1; j < hosts.size(); ++j)
            if (!hosts[j].host.isEmpty()) {
                hosts[i] = hosts[j];
                break;
            }
    return hosts;
}

TWebSocketHosts builtin_websocket_hosts() {
    return {TWebSocketHost{bvhttp_builtin_host(0)}, TWebSocketHost{bvhttp_builtin_host(2)},
            TWebSocketHost{bvhttp_builtin_host(3)}};
}
