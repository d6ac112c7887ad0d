#include "alarm_api_standin.h"

#include "common/http/curl_post.h"
#include "tests/support/deadline.h"

#include <QFile>
#include <QJsonDocument>

#include <algorithm>
#include <atomic>

#include "bv_test_paths.h"
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

AlarmApiStandIn::AlarmApiStandIn(const QString& mode, const QString& cert, const QString& key,
                                 bool ask_client_certificate)
    : m_cert(cert) {
    // The record file lives in m_dir, so it goes away with the object; requests() reads the same
    // path.
    QStringList args{QStringLiteral(BVWINS_SOURCE_DIR "/tests/peers/alarm_api.py"), "--mode", mode,
                     "--record", m_dir.filePath("requests.jsonl")};
    if (!cert.isEmpty())
        args << "--cert" << cert << "--key" << key;
    if (ask_client_certificate)
        args << "--ask-client-cert";
    // The script's stderr goes to the test's output, while stdout stays free for the port line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("python3"), args);
    if (!m_process.waitForStarted(test_deadline(30000)))
        return;
    // Waits until a whole line is buffered. The loop also ends if waitForReadyRead times out or
    // the process exits, and then readLine may return an empty line.
    while (!m_process.canReadLine() && m_process.waitForReadyRead(test_deadline(30000))) {
    }
    bool ok = false;
    // For example, "43127\n" trims to 43127; a line that is not a number leaves m_port at 0.
    const int port = m_process.readLine().trimmed().toInt(&ok);
    if (ok)
        m_port = quint16(port);
}

AlarmApiStandIn::~AlarmApiStandIn() {
    // Kills the script instead of asking it to stop, then waits up to 5 s for it to be reaped.
    m_process.kill();
    m_process.waitForFinished(5000);
}

QString AlarmApiStandIn::url(const QString& scheme) const {
    return QStringLiteral("%1://127.0.0.1:%2/api/custom/?").arg(scheme).arg(m_port);
}

QList<QJsonObject> AlarmApiStandIn::requests() const {
    QList<QJsonObject> result;
    QFile file(m_dir.filePath("requests.jsonl"));
    if (!file.open(QIODevice::ReadOnly))
        return result;
    // Empty lines, such as the one after the final newline, are skipped; a line that is not a JSON
    // object adds an empty object.
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.trimmed().isEmpty())
            result << QJsonDocument::fromJson(line).object();
    }
    return result;
}

QStringList AlarmApiStandIn::group_alarms() const {
    QStringList out;
    for (const QJsonObject& r : requests()) {
        // The recorded body is a string holding the request's JSON, so it is parsed a second time.
        const QJsonObject body = QJsonDocument::fromJson(r.value("body").toString().toUtf8()).object();
        out << body.value("kuerzel").toString() + QLatin1Char(' ') + body.value("text").toString();
    }
    // stable_sort keeps arrival order among entries with the same first word, so "B x", "A y", "B
    // z" becomes "A y", "B x", "B z".
    std::stable_sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        return a.section(QLatin1Char(' '), 0, 0) < b.section(QLatin1Char(' '), 0, 0);
    });
    return out;
}

bool AlarmApiStandIn::control(const char* what, const QString& body) const {
    if (!m_cert.isEmpty()) {
        TCurlRequest request;
        request.method = "POST";
        request.url =
            QStringLiteral("https://127.0.0.1:%1/__control/%2").arg(m_port).arg(QLatin1String(what));
        request.body = body.toUtf8();
        request.ca_file = m_cert;
        // never stays false, so nothing here cancels the request.
        const std::atomic<bool> never{false};
        return curl_request(request, never).status == 200;
    }
    // Without a certificate, the control request is written by hand with Connection: close, so the
    // reply is read until the peer closes.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(m_port);
    bool ok = false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) {
        const QByteArray data = body.toUtf8();
        const QByteArray request =
            QByteArray("POST /__control/") + what + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
            "Content-Length: " + QByteArray::number(data.size()) + "\r\nConnection: close\r\n\r\n" + data;
        // A partial send counts as failure and is not retried.
        if (::send(fd, request.constData(), size_t(request.size()), 0) == request.size()) {
            QByteArray reply;
            char buffer[512];
            ssize_t n = 0;
            while ((n = ::recv(fd, buffer, sizeof(buffer), 0)) > 0)
                reply.append(buffer, qsizetype(n));
            // Accepts a 200 status line from either HTTP version.
            ok = reply.startsWith("HTTP/1.0 200") || reply.startsWith("HTTP/1.1 200");
        }
    }
    ::close(fd);
    return ok;
}

bool make_test_certificate(const QString& dir, QString& cert, QString& key) {
    cert = dir + "/cert.pem";
    key = dir + "/key.pem";
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start("openssl",
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-keyout", key, "-out",
                   cert, "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    // Fails when openssl cannot start, runs over 60 s or exits with a non-zero code.
    return openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit &&
           openssl.exitCode() == 0;
}

RefusingPort::RefusingPort() {
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 makes bind pick a free port, which getsockname reads back. With no listen call,
    // connections are refused. m_port stays 0 if any step fails.
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        m_port = ntohs(addr.sin_port);
}

RefusingPort::~RefusingPort() {
    if (m_fd >= 0)
        ::close(m_fd);
}
