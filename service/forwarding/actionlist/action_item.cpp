/*
 * Generates job ids: each of six bounded(62) draws from the global generator picks one of the 62
 * alphabet characters, never the string's terminating null.
 */
#include "service/forwarding/actionlist/action_item.h"

#include <QRandomGenerator>

QString new_jobuid() {
    static constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    QString id;
    for (int i = 0; i < 6; ++i)
        id += QLatin1Char(kAlphabet[QRandomGenerator::global()->bounded(62)]);
    return id;
}
