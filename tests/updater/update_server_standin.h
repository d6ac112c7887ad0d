#pragma once
// The update server of tests/peers/update_server.py, run in a temporary directory; its archives
// come from the zip maker of tests/support/.

#include "tests/support/zip_maker.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TUpdateServerStandIn {
public:
    // With a certificate and its key (PEM files) the server speaks HTTPS only.
    explicit TUpdateServerStandIn(const QString& cert = {}, const QString& key = {});
    ~TUpdateServerStandIn();

    bool valid() const { return port_ > 0; }
    // "http://127.0.0.1:<port>" + path ("https://" with a certificate).
    QString url(const QString& path) const;

    // The reply to the next POST (served once).
    void set_reply(const QJsonObject& reply);
    void set_reply_text(const QByteArray& text);
    // A file served at /files/<name>, and a status that replaces it.
    void put_file(const QString& name, const QByteArray& data);
    void set_status(const QString& name, int status);
    // GET /files/name answers 302 to location.
    void set_redirect(const QString& name, const QString& location);
    // Every request for path (with its query), of any method, answers status to location.
    void set_moved(const QString& path, int status, const QString& location);
    // The next POST is answered with status (its body: the reply set, else none).
    void set_reply_status(int status);
    // The next POST's reply announces missing_bytes more than it sends, then the server closes.
    void cut_next_reply(int missing_bytes);
    // Records of all requests so far: {"method", "path", "headers" (names in lower case), "body"}.
    QList<QJsonObject> requests() const;
    // Waits until at least n requests were recorded.
    bool wait_for_requests(int n, int timeout_ms = 20000) const;

private:
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
    bool tls_ = false;
};
