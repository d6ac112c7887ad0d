#pragma once
// The line handling of the multicast receiver, one datagram at a time: text without a line end is
// kept (bounded at 64 KiB) and joined with the next datagram; collected text with a line end is
// split into items (multicast_items.h). Three items are an SDS report (header item, field list,
// data) and are decoded at once; two items whose first is "+CTSDSR:" or "+CMGS:" are a header held
// for the data line that follows; one item is that data line, decoded with the held header when it
// comes at most 5000 ms after it. With a filter set, a report is used only when its items contain
// the filter text.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// What one datagram yields: the lines for the receiver's log, in order, and at most one header and
// data line for the SDS decoder.
struct TMulticastStep {
    struct Decode {
        QString header;
        QString data;
        bool operator==(const Decode&) const = default;
    };
    QStringList log;
    std::optional<Decode> decode;
};

class TMulticastLines {
public:
    static constexpr qsizetype MaxUnused = 64 * 1024;
    static constexpr qint64 HeaderWindowMs = 5000;

    explicit TMulticastLines(QString filter = QString()) : filter_(std::move(filter)) {}

    // The message field of a held header: the held items and the time they were held.
    struct TPartMessage {
        QString Line1;
        QString Line2;
        QDateTime AlarmZeit; // invalid when none is held
    };

    TMulticastStep feed(const QByteArray& datagram, const QDateTime& now, int debug_level);

    qsizetype unused() const { return FUnusedData.size(); }
    const TPartMessage& held() const { return FPartMessage; }

private:
    // Whether the items pass the filter; logs "Filter gesetzt:[...]" when one is set.
    bool passes(const QStringList& items, TMulticastStep& step) const;

    const QString filter_;
    QString FUnusedData;
    TPartMessage FPartMessage;
};
