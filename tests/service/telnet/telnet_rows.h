#pragma once
// The rows of table `telnet` that the telnet-source tests use, each linked to one group "G<ID>"
// with the template "Telnet [TEXT]": 1 "123" plain, 2 "Beta" with the expression " ^Brand ",
// 3 "Probe" a test row, 4 "Aus" inactive, 5 the empty identifier.

#include <QString>
#include <QVariantMap>
#include <functional>

inline void insert_telnet_rows(const std::function<void(const QString&, const QVariantMap&)>& exec) {
    exec(
        QStringLiteral("INSERT INTO telnet (ID, BEZEICHNUNG, IDENTIFIER, REGEX, AKTIV, CHECKINTERVAL) VALUES "
                       "(1, 'a', '123', '', 1, 0), (2, 'b', 'Beta', ' ^Brand ', 1, 0), "
                       "(3, 'p', 'Probe', '', 1, 5), (4, 'x', 'Aus', '', 0, 0), (5, 'e', '', '', 1, 0)"),
        {});
    for (int id = 1; id <= 5; ++id)
        exec(QStringLiteral(
                 "INSERT INTO api_telnet (APIKEY, GRUPPENKUERZEL, TELNETID, NACHRICHT, AKTIV, DELAY) "
                 "VALUES ('KEYS123456-station', :G, :I, 'Telnet [TEXT]', 1, 0)"),
             {{QStringLiteral("G"), QStringLiteral("G%1").arg(id)}, {QStringLiteral("I"), id}});
}
