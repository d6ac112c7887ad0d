#pragma once
// The datagram rules of the multicast receiver: the line-end test and the split of the collected
// text into items.

#include <QString>
#include <QStringList>

// The line end at the end of a datagram, as its log text: "CRLF am Ende, ok", "LF am Ende, ok",
// "CR am Ende, ok" or "SUB am Ende, ok" (SUB is 0x1A); empty when the datagram has none.
QString multicast_line_end(const QString& text);

// The items of the text: split at line ends, blanks and every other control character, runs of
// them counting as one; a double-quoted part stays whole, quotes included (a quote left open runs
// to the end). An SDS header line "+CTSDSR: 12,1234,0,5678,0,96" so becomes the two items
// "+CTSDSR:" and the field list. No item is empty.
QStringList multicast_items(const QString& text);
