#pragma once
// Runs tests/peers/alarm_api.py for one test and reads what it recorded.

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <ostream>

#include "tests/support/qt_print.h"

class AlarmApiStandIn {
public:
    // mode: success, error:N, status500, hang, refuse, nonjson, broken or slow:S (see
    // tests/peers/alarm_api.py). cert/key: PEM files for HTTPS; ask_client_certificate: the
    // handshake asks for a client certificate (and goes on without one).
    explicit AlarmApiStandIn(const QString& mode, const QString& cert = {}, const QString& key = {},
                             bool ask_client_certificate = false);
    ~AlarmApiStandIn();

    bool isRunning() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    QString url(const QString& scheme = QStringLiteral("http")) const;
    // Every request received so far: {"method", "path", "headers", "body", "time", "answer"}
    // ("answer": the mode word that answered it).
    QList<QJsonObject> requests() const;
    // "<group> <text>" of every request received so far, group by group (in the order of the
    // group names), each group's in the order received: the service keeps the order within a
    // group, while different groups go side by side.
    QStringList group_alarms() const;

    // Changes the answers at run time (over HTTPS too): the mode, the script of the next answers
    // (modes separated by commas), or the mode of one group ("GROUP=mode", "GROUP=" to end it).
    bool setMode(const QString& mode) const { return control("mode", mode); }
    bool setScript(const QString& modes) const { return control("script", modes); }
    bool setGroupMode(const QString& group, const QString& mode) const {
        return control("group", group + QLatin1Char('=') + mode);
    }
    // The answer to every request of one "action": a mode word, or else the text of a reply sent
    // with status 200; an empty answer ends it. An action's answer comes after a group's and
    // before the script and the mode.
    bool setActionReply(const QString& action, const QString& answer) const {
        return control("action", action + QLatin1Char('=') + answer);
    }

private:
    bool control(const char* what, const QString& body) const;

    QTemporaryDir m_dir;
    QString m_cert; // with HTTPS: the control requests trust it
    QProcess m_process;
    quint16 m_port = 0;
};

// A self-signed certificate for 127.0.0.1 made with openssl in dir; false when openssl failed.
bool make_test_certificate(const QString& dir, QString& cert, QString& key);

// While it lives, BVWINS_CA_FILE names path: clients made meanwhile trust it.
struct CaFile {
    explicit CaFile(const QString& path) { qputenv("BVWINS_CA_FILE", path.toUtf8()); }
    ~CaFile() { qunsetenv("BVWINS_CA_FILE"); }
    CaFile(const CaFile&) = delete;
    CaFile& operator=(const CaFile&) = delete;
};

// A loopback port bound but not listening: every connection to it is refused while it lives.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
};
