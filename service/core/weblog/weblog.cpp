/*
 * Builds a web-log entry stamped with the current local time, appends it to the locked list and
 * then emits weblog_change. Any exception is caught and reported through the log callback rather
 * than leaving the method.
 */
#include "service/core/weblog/weblog.h"

#include <exception>

TWebLog::TWebLog(TLogCallback log, QObject* parent) : QObject(parent), log_(std::move(log)) {}

void TWebLog::insert_webdata(TDataSource ds, int ds_sub, const QString& text, bool error,
                             TRequestApp application) {
    QString failure;
    try {
        auto entry = std::make_unique<TWebLogData>();
        entry->Text = text;
        entry->Error = error;
        entry->Time = QDateTime::currentDateTime();
        entry->DataSource = ds;
        entry->DataSourceSub = ds_sub;
        entry->ApplicationSource = application;
        // append takes ownership and releases its lock before returning, so the signal is emitted
        // unlocked. An exception from a directly connected slot lands in the handlers below.
        list_.append(std::move(entry));
        emit weblog_change();
        return;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("unknown exception");
    }
    // The report is guarded as well, and an empty callback skips it.
    try {
        if (log_)
            log_(QStringLiteral("!!! insert_webdata [%1]").arg(failure));
    } catch (...) {
    }
}

void TWebLog::insert_webdata(TDataSource ds, const QString& text, bool error, TRequestApp application) {
    insert_webdata(ds, 0, text, error, application);
}
