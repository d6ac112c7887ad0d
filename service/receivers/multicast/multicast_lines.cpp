/*
 * Turns each multicast datagram into log lines and at most one header and data pair for the SDS
 * decoder. Text is read as Latin-1 and collected in FUnusedData until a datagram brings a line
 * end. The collected text is then split into items and the buffer is emptied. Two-item headers are
 * held in FPartMessage together with their arrival time. A later one-item datagram is paired with
 * the held header's second item when it arrives within HeaderWindowMs.
 */
#include "service/receivers/multicast/multicast_lines.h"

#include "service/receivers/multicast/multicast_items.h"

bool TMulticastLines::passes(const QStringList& items, TMulticastStep& step) const {
    // With no filter every report passes and nothing is logged. Otherwise the items are joined
    // with LF and searched as one text, so a single match anywhere in the report is enough.
    if (filter_.isEmpty())
        return true;
    step.log << QStringLiteral("Filter gesetzt:[%1]").arg(filter_);
    return items.join(u'\n').contains(filter_);
}

TMulticastStep TMulticastLines::feed(const QByteArray& datagram, const QDateTime& now, int debug_level) {
    TMulticastStep step;
    const bool detail = debug_level >= 1;
    // fromLatin1 maps each byte to one character, so every byte sequence converts, one character
    // per byte.
    const QString text = QString::fromLatin1(datagram);
    if (detail)
        step.log << QStringLiteral("IPMCastClient_read Data:[%1]").arg(text);

    const QString line_end = multicast_line_end(text);
    // An empty line end means the text is buffered and nothing is split yet.
    if (line_end.isEmpty()) {
        step.log << QStringLiteral("! kein LF am Ende, speichere");
        FUnusedData += text;
        // Text that never ends a line is dropped rather than kept for ever.
        if (FUnusedData.size() > MaxUnused) {
            step.log
                << QStringLiteral("!! Daten ohne Zeilenende verworfen (%1 Bytes)").arg(FUnusedData.size());
            FUnusedData.clear();
        }
        return step;
    }
    if (detail)
        step.log << line_end;

    // The buffered text and this datagram are split together, and the buffer is then emptied, so
    // nothing carries over to the next datagram.
    FUnusedData += text;
    if (detail)
        step.log << QStringLiteral("WorkData:[%1]").arg(FUnusedData);
    const QStringList items = multicast_items(FUnusedData);
    FUnusedData.clear();
    if (detail) {
        step.log << QStringLiteral("multicastreceiver_dataevent Lines:[%1]").arg(items.size());
        for (qsizetype i = 0; i < items.size(); ++i)
            step.log << QStringLiteral("multicastreceiver_dataevent Line:[%1][%2]").arg(i).arg(items.at(i));
    }

    // Of three items, only the second and third go to the decoder, as header and data.
    if (items.size() == 3) {
        if (passes(items, step))
            step.decode = TMulticastStep::Decode{items.at(1), items.at(2)};
    } else if (items.size() == 2) {
        // A two-item datagram is held only when its first item has one of these markers; any other
        // is dropped without a log line.
        if (!items.at(0).contains(QLatin1String("+CTSDSR:")) &&
            !items.at(0).contains(QLatin1String("+CMGS:")))
            return step;
        if (!filter_.isEmpty()) {
            if (!passes(items, step))
                return step;
            if (detail)
                step.log << QStringLiteral("Filter[%1]: gefunden, speichere").arg(filter_);
        } else if (detail) {
            step.log << QStringLiteral("+CTSDSR: gefunden, speichere");
        }
        // A new header replaces any held one and restarts its window from now.
        FPartMessage = {items.at(0), items.at(1), now};
    } else if (items.size() == 1) {
        // A header held at 12:00:00.000 pairs with a line at 12:00:05.000 but not 12:00:05.001.
        // Clearing AlarmZeit afterwards lets each header pair only once.
        if (FPartMessage.AlarmZeit.isValid() && now <= FPartMessage.AlarmZeit.addMSecs(HeaderWindowMs)) {
            if (detail)
                step.log << QStringLiteral("einzelne Zeile, innerhalb Zeitspanne gefunden, übertrage");
            step.decode = TMulticastStep::Decode{FPartMessage.Line2, items.at(0)};
            FPartMessage.AlarmZeit = QDateTime();
        } else if (detail) {
            step.log << QStringLiteral("!! einzelne Zeile, Zeitspanne überschritten");
        }
    }
    return step;
}
