/*
 * Starts tests/peers/update_server.py in serve mode on a temporary directory and steers it only
 * through files in that directory: the setters write reply, status, redirect and move files there,
 * and requests() reads back the requests.log kept beside them. The constructor waits for the
 * script's first standard-output line and takes it as the port, on which url() and valid() depend.
 */
#include "tests/updater/update_server_standin.h"

#include "tests/support/deadline.h"
#include "tests/support/test_files.h"

#include "bv_test_paths.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTest>

namespace {

const QString kScript = QStringLiteral(BVWINS_SOURCE_DIR "/tests/peers/update_server.py");

using test_files::write_file;

} // namespace

TUpdateServerStandIn::TUpdateServerStandIn(const QString& cert, const QString& key) : tls_(!cert.isEmpty()) {
    // The three subdirectories exist before the script starts, so put_file, set_status and
    // set_redirect can write into them at once.
    QDir(dir_.path()).mkpath(QStringLiteral("files"));
    QDir(dir_.path()).mkpath(QStringLiteral("status"));
    QDir(dir_.path()).mkpath(QStringLiteral("redirect"));
    // Only standard error goes to the test's output; standard output stays readable for the port
    // line.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList args{kScript, QStringLiteral("serve"), dir_.path()};
    if (tls_)
        args << cert << key;
    process_.start(QStringLiteral("python3"), args);
    if (!process_.waitForStarted(test_deadline(30000)))
        return;
    QDeadlineTimer deadline(test_deadline(30000)); // Python starts slowly on a loaded machine
    while (!process_.canReadLine() && !deadline.hasExpired())
        process_.waitForReadyRead(100);
    // With no line in time readLine gives an empty array and toInt 0, leaving valid() false; a
    // line "8443\n" gives port 8443.
    port_ = process_.readLine().trimmed().toInt();
}

TUpdateServerStandIn::~TUpdateServerStandIn() {
    process_.kill();
    process_.waitForFinished(test_deadline(5000));
}

QString TUpdateServerStandIn::url(const QString& path) const {
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(tls_ ? "https" : "http").arg(port_).arg(path);
}

void TUpdateServerStandIn::set_reply(const QJsonObject& reply) {
    set_reply_text(QJsonDocument(reply).toJson(QJsonDocument::Compact));
}

void TUpdateServerStandIn::set_reply_text(const QByteArray& text) {
    const QString temp = dir_.filePath(QStringLiteral("reply.json.new"));
    write_file(temp, text);
    // The old reply is removed before the rename, so a reader finds either no reply.json or a
    // complete one, never half a write.
    QFile::remove(dir_.filePath(QStringLiteral("reply.json")));
    QFile::rename(temp, dir_.filePath(QStringLiteral("reply.json")));
}

void TUpdateServerStandIn::put_file(const QString& name, const QByteArray& data) {
    write_file(dir_.filePath(QStringLiteral("files/") + name), data);
}

void TUpdateServerStandIn::set_status(const QString& name, int status) {
    write_file(dir_.filePath(QStringLiteral("status/") + name), QByteArray::number(status));
}

void TUpdateServerStandIn::set_redirect(const QString& name, const QString& location) {
    write_file(dir_.filePath(QStringLiteral("redirect/") + name), location.toUtf8());
}

// A missing or unreadable moved.json starts an empty object; setting the same path again replaces
// its [status, location] pair.
void TUpdateServerStandIn::set_moved(const QString& path, int status, const QString& location) {
    const QString file = dir_.filePath(QStringLiteral("moved.json"));
    QJsonObject moved;
    QFile f(file);
    if (f.open(QIODevice::ReadOnly))
        moved = QJsonDocument::fromJson(f.readAll()).object();
    f.close();
    moved.insert(path, QJsonArray{status, location});
    const QString temp = file + QStringLiteral(".new");
    write_file(temp, QJsonDocument(moved).toJson(QJsonDocument::Compact));
    QFile::remove(file);
    QFile::rename(temp, file);
}

void TUpdateServerStandIn::set_reply_status(int status) {
    write_file(dir_.filePath(QStringLiteral("reply_status")), QByteArray::number(status));
}

void TUpdateServerStandIn::cut_next_reply(int missing_bytes) {
    write_file(dir_.filePath(QStringLiteral("reply_cut")), QByteArray::number(missing_bytes));
}

QList<QJsonObject> TUpdateServerStandIn::requests() const {
    QList<QJsonObject> result;
    QFile f(dir_.filePath(QStringLiteral("requests.log")));
    if (!f.open(QIODevice::ReadOnly))
        return result;
    // One JSON object per line; blank lines are skipped, and a line that does not parse yields an
    // empty object.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            result << QJsonDocument::fromJson(line).object();
    return result;
}

bool TUpdateServerStandIn::wait_for_requests(int n, int timeout_ms) const {
    QDeadlineTimer deadline(test_deadline(timeout_ms));
    // Rereads the whole log every 50 ms; qWait keeps the event loop running meanwhile.
    while (requests().size() < n) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}
