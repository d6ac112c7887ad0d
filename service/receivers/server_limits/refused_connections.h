#pragma once
// Connections that a server refuses because it already serves as many as it may: counted and
// reported at most once a second, so that a flood of connections cannot flood the log. The first
// refusal is reported at once; further ones within the second after a report are reported together
// when that second is over. Lives in the server's thread (its timer does).

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>

class QTimer;

class TRefusedConnections : public QObject {
public:
    static constexpr qint64 report_interval_ms = 1000;

    // report: called with the number of connections refused since its last call.
    explicit TRefusedConnections(std::function<void(int)> report, QObject* parent = nullptr);

    // One more connection refused.
    void note();
    // Reports what is counted now (when the server closes).
    void flush();

private:
    std::function<void(int)> report_;
    int count_ = 0; // refused since the last report
    QElapsedTimer last_report_;
    QTimer* timer_;
};

// The log line of a server's refusals: "!! <server>: Verbindungen abgewiesen: <count> (höchstens <cap>
// zugleich)", with " je Adresse" before the parenthesis' end for a limit per client address.
QString refused_connections_line(const QString& server, int count, int cap, bool per_address = false);
