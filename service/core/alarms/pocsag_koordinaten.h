#pragma once
// Coordinates found in POCSAG texts (pocsag rows with coordinate extraction): the POCSAG search
// appends them, the POCSAG forwarding reads them and maintenance prunes them. The service owns
// the list; used in the main thread only.

#include <QDateTime>
#include <QList>
#include <QString>

struct TPocsagKoordinaten {
    QString KoordinatenRIC; // at most 7 characters
    QString KoordinatenSUB; // 1 character
    QString KoordinatenTEXT;
    QString KoordinatenLAT;  // decimal degrees as text
    QString KoordinatenLONG; // decimal degrees as text
    int KoordinatenLayout = 0;
    QDateTime AlarmZeit;
};

using TPocsagKoordinatenList = QList<TPocsagKoordinaten>;
