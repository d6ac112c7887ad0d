#pragma once
// The service's web-log: `insert_webdata` records an event for the operator in the locked
// `WebLogList` and announces it through `weblog_change`, which the status page connects to so
// that open pages update at once. Callers run in many threads; the signal is emitted in the
// caller's thread after the list's lock has been released.

#include "service/core/log_callback.h"
#include "service/core/weblog/weblog_list.h"

#include <QObject>

class TWebLog : public QObject {
    Q_OBJECT
public:
    explicit TWebLog(TLogCallback log = {}, QObject* parent = nullptr);

    // Records one entry made now. Never throws: a failure is logged as "!!! insert_webdata [%s]";
    // an entry appended before the failure stays.
    void insert_webdata(TDataSource ds, int ds_sub, const QString& text, bool error, TRequestApp application);
    void insert_webdata(TDataSource ds, const QString& text, bool error, TRequestApp application);

    TWebLogList& WebLogList() { return list_; }
    const TWebLogList& WebLogList() const { return list_; }

signals:
    // A new entry is in the list.
    void weblog_change();

private:
    TLogCallback log_;
    TWebLogList list_;
};
