/*
 * Holds the multicast receiver's text rules: the line-end label of a datagram and the split of
 * text into items.
 */
#include "service/receivers/multicast/multicast_items.h"

QString multicast_line_end(const QString& text) {
    // CRLF is tested before LF and CR, so "\r\n" is labelled CRLF.
    if (text.endsWith(QLatin1String("\r\n")))
        return QStringLiteral("CRLF am Ende, ok");
    if (text.endsWith(u'\n'))
        return QStringLiteral("LF am Ende, ok");
    if (text.endsWith(u'\r'))
        return QStringLiteral("CR am Ende, ok");
    if (text.endsWith(QChar(0x1A)))
        return QStringLiteral("SUB am Ende, ok");
    return {};
}

QStringList multicast_items(const QString& text) {
    QStringList items;
    QString item;
    bool quoted = false;
    for (const QChar c : text) {
        // The quote is toggled before the separator test and then appended, so the quote
        // characters stay in the item; for example, a "b c" d gives a, "b c" and d.
        if (c == u'"')
            quoted = !quoted;
        if (!quoted && c.unicode() <= 32) {
            if (!item.isEmpty())
                items << item;
            item.clear();
            continue;
        }
        item += c;
    }
    if (!item.isEmpty())
        items << item;
    return items;
}
