#include "service/receivers/update_search/windows_update_search_thread.h"

#include "common/regex/regexpr.h"
#include "common/text/log_safe.h"

#include <algorithm>
#include <chrono>
#include <exception>

namespace {

// As it stands: its trailing \i is the letter i.
const QString kIgnoreExpression = QStringLiteral("(.*Intelligence-Update.*|.*Microsoft Defender.*)\\i");

} // namespace

TWindowsUpdateSearchThread::TWindowsUpdateSearchThread(std::unique_ptr<TUpdateSource> source)
    : source_(std::move(source)) {}

TWindowsUpdateSearchThread::~TWindowsUpdateSearchThread() {
    stop();
}

void TWindowsUpdateSearchThread::log(const QString& text) const {
    if (Logging)
        Logging(text);
}

void TWindowsUpdateSearchThread::start() {
    if (!thread_.joinable())
        thread_ = std::thread([this] { Execute(); });
}

void TWindowsUpdateSearchThread::stop() {
    if (!thread_.joinable())
        return;
    if (Fdebug_level > 1)
        log(QStringLiteral("DoTerminate"));
    {
        std::lock_guard lock(mutex_);
        terminated_ = true;
    }
    source_->cancel();
    wake_.notify_all();
    thread_.join();
    if (Fdebug_level > 1)
        log(QStringLiteral("DoTerminate ende"));
}

TServiceStatus TWindowsUpdateSearchThread::status() const {
    return thread_.joinable() ? stONLINE : stOFFLINE;
}

// A search is due once more than Fdelay whole seconds have passed since the start and more than
// Fretry_seconds since the last search. Between searches the thread sleeps until then, a minute at
// the most, so that a change of the clock is noticed in time.
void TWindowsUpdateSearchThread::Execute() {
    std::unique_lock lock(mutex_);
    while (!terminated_) {
        QDateTime due = Fstarttime.addMSecs((qint64(Fdelay) + 1) * 1000);
        if (Flastchecktime)
            due = std::max(due, Flastchecktime->addMSecs((qint64(Fretry_seconds) + 1) * 1000));
        const qint64 left_ms = QDateTime::currentDateTime().msecsTo(due);
        if (left_ms <= 0) {
            lock.unlock();
            GetListNotInstalledUpdates();
            lock.lock();
            continue;
        }
        wake_.wait_for(lock, std::chrono::milliseconds(std::min<qint64>(left_ms, 60 * 1000)),
                       [this] { return terminated_; });
    }
}

void TWindowsUpdateSearchThread::GetListNotInstalledUpdates() {
    Flastchecktime = QDateTime::currentDateTime();
    int count = 0;
    try {
        const TRegExpr ignore(kIgnoreExpression);
        log(QStringLiteral("Suche start"));
        const QStringList titles = source_->search();
        log(QStringLiteral("Suche beendet"));
        for (const QString& title : titles) {
            if (ignore.exec(title)) {
                log(QStringLiteral("=> Update (ignoriere):[%1]").arg(log_safe(title)));
            } else {
                ++count;
                log(QStringLiteral("=> Update:[%1]").arg(log_safe(title)));
            }
        }
        Frequired_updates = count;
        if (FileCount)
            FileCount(count);
    } catch (const std::exception& e) {
        log(QStringLiteral("!!! GetListNotInstalledUpdates [%1]").arg(log_safe(QString::fromUtf8(e.what()))));
    }
    log(QStringLiteral("=> Anzahl:[%1]").arg(count));
}
