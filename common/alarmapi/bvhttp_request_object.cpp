/*
 * Drives one alarm-API request object: each DoHTTPsend() builds a fresh TBVHTTP_Sender over the
 * object's settings, CA file, events, abort flag and curl session, then adds the offered downloads
 * to lists. For the one-shot, start() runs Execute() on its own QThread, whose finished signal is
 * queued back; DoTerminate() then waits for the thread, emits OnTerminate(), empties the lists and
 * schedules deletion. Every sender shares the abort flag, so terminate() or the destructor reaches
 * the running send.
 */
#include "common/alarmapi/bvhttp_request_object.h"

#include "common/alarmapi/bvhttp_sender.h"
#include "common/http/curl_post.h"
#include "common/platform/thread_end.h"

#include <QThread>

#include <exception>

// The CA file comes from the environment variable BVWINS_CA_FILE, read once here; the curl session
// is made once and lent to every sender.
TBVHTTP_RequestObject::TBVHTTP_RequestObject(const TBVHTTP_Settings& settings, QObject* parent)
    : QObject(parent), settings_(settings), ca_file_(qEnvironmentVariable("BVWINS_CA_FILE")),
      session_(std::make_unique<TCurlSession>()) {}

TBVHTTP_RequestObject::~TBVHTTP_RequestObject() {
    // Aborting before the wait ends a transfer or pause under way instead of holding the
    // destructor.
    abort_.request();
    if (thread_) {
        thread_->wait();
        bv_thread_waited(*thread_);
    }
}

void TBVHTTP_RequestObject::log(const QString& text) const {
    if (events.Logging)
        events.Logging(text);
}

void TBVHTTP_RequestObject::ResetData() {
    TBVHTTP_QueueObject fresh;
    fresh.Faction = apiQualify;
    if (settings_.variant == TBVHTTP_Variant::Admin) {
        fresh.Fstichwort = data.Fstichwort;
        fresh.Fschlagwort = data.Fschlagwort;
        fresh.Feinsatznummer = data.Feinsatznummer;
        fresh.Fraw = data.Fraw;
        fresh.Feventid = data.Feventid;
        fresh.Feventuid = data.Feventuid;
    }
    data = fresh;
}

bool TBVHTTP_RequestObject::DoHTTPsend() {
    QList<TUpdateFile> downloads;
    TBVHTTP_Sender sender(settings_, ca_file_, events, abort_, session_.get());
    // The offered files are added whether or not the request was delivered.
    const bool delivered = sender.DoHTTPsend(data, lists.attachments(), &downloads);
    lists.add_downloads(downloads);
    return delivered;
}

void TBVHTTP_RequestObject::start() {
    if (!free_on_terminate_ || thread_)
        return;
    thread_.reset(QThread::create([this] { Execute(); }));
    thread_->setObjectName(QStringLiteral("BVHTTPThread"));
    bv_mark_thread_end(*thread_);
    // The queued connection with this as context runs DoTerminate() in the object's own thread.
    connect(
        thread_.get(), &QThread::finished, this, [this] { DoTerminate(); }, Qt::QueuedConnection);
    thread_->start();
}

void TBVHTTP_RequestObject::Execute() {
    try {
        if (settings_.debug_level > 1)
            log(QStringLiteral("Execute DoHTTPsend"));
        DoHTTPsend();
    } catch (const std::exception& e) {
        log(QStringLiteral("!!! Exception Execute:[") + QString::fromUtf8(e.what()) + QLatin1Char(']'));
    }
}

void TBVHTTP_RequestObject::DoTerminate() {
    // finished comes from the still-running thread, so the wait makes sure it has returned before
    // the object is deleted.
    thread_->wait();
    bv_thread_waited(*thread_);
    try {
        if (settings_.debug_level > 1)
            log(QStringLiteral("DoTerminate"));
        emit OnTerminate();
        lists.clearUpdateFileList();
        lists.clearDownloadFileList();
        if (settings_.debug_level > 1)
            log(QStringLiteral("DoTerminate ende"));
    } catch (const std::exception& e) {
        log(QStringLiteral("!!! Exception DoTerminate:[%1]").arg(QString::fromUtf8(e.what())));
    }
    deleteLater();
}
