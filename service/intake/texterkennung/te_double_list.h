#pragma once
// The requests text recognition sent in the last 30 seconds (TexterkennungDoubleList): a further
// request for the same key and group within that time is a double and is not sent again,
// whatever its message. The maintenance removes older entries; the stop frees the list. Main
// thread only.

#include "common/constants/data_source.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

struct TTE_Record {
    int Ftypid = 0;
    QString Fapikey;
    QString Fgruppenkuerzel;
    QString Fnachricht;
    TRequestApp Frequestapp = asUnknown;
    int Ftextverarbeitungid = 0;
    QDateTime Fdate; // when the request was queued
};

class TTexterkennungDoubleList {
public:
    using Log = std::function<void(const QString&)>;
    static constexpr qint64 kMaxAgeSeconds = 30;

    // alarm_texterkennung_is_double: an entry at most 30 whole seconds old with the same key and
    // group (compared with case), walked from the newest. Logs above level 0 step by step.
    bool is_double(const QString& apikey, const QString& gruppenkuerzel, const QString& nachricht,
                   const QDateTime& now, int debuglevel, const Log& log) const;
    void append(TTE_Record record) { records_.push_back(std::move(record)); }

    // Delete_Old_TE_Double: removes the entries older than 30 s.
    void delete_old(const QDateTime& now, int debuglevel, const Log& log);
    void clear() { records_.clear(); }
    qsizetype size() const { return static_cast<qsizetype>(records_.size()); }

private:
    std::vector<TTE_Record> records_;
};
