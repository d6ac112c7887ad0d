#pragma once
// A port for a server that a test starts under a fixed setting (the service's IPC port, a
// decoder's port in konfig.ini). It is picked at random below the system's range for port 0
// (32768 and up on Linux), where stand-ins and clients get their ports, and is checked free on
// every address; another test running beside this one is unlikely to pick the same one.

#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>

inline quint16 free_port() {
    for (int attempt = 0; attempt < 200; ++attempt) {
        const auto port = static_cast<quint16>(QRandomGenerator::global()->bounded(20000, 32000));
        QTcpServer probe;
        if (probe.listen(QHostAddress::Any, port))
            return port;
    }
    return 0;
}
