#pragma once
// How pages reach the alarm API: a synchronous JSON POST, which the shell binds to the program's
// one HTTP client (FNetHTTPClient). A status of 400 or above, like no reply at all, is a failure
// (ok false, error says why).

#include <QByteArray>
#include <QString>

#include <functional>

struct TApiPostResult {
    bool ok = false;
    QByteArray body;
    QString error;
    long status = 0; // HTTP status of the reply; 0 when none arrived
};

using TApiPost = std::function<TApiPostResult(const QString& url, const QByteArray& body)>;
