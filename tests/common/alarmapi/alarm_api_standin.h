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
    // mode: success, error:N, status500, hang or refuse. cert/key: PEM files for HTTPS.
    explicit AlarmApiStandIn(const QString& mode, const QString& cert = {}, const QString& key = {});
    ~AlarmApiStandIn();

    bool isRunning() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    QString url(const QString& scheme = QStringLiteral("http")) const;
    // Every request received so far: {"method", "path", "headers", "body"}.
    QList<QJsonObject> requests() const;
    // "<group> <text>" of every request received so far, in order.
    QStringList group_alarms() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

// A self-signed certificate for 127.0.0.1 made with openssl in dir; false when openssl failed.
bool make_test_certificate(const QString& dir, QString& cert, QString& key);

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
