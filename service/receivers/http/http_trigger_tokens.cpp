/*
 * Finds "port" plus two digits by repeated substring search, skipping a whole match or else one
 * byte.
 */
#include "service/receivers/http/http_trigger_tokens.h"

QStringList http_trigger_tokens(QByteArrayView path) {
    QStringList tokens;
    const auto digit = [&](qsizetype i) { return path[i] >= '0' && path[i] <= '9'; };
    qsizetype i = 0;
    while ((i = path.indexOf(QByteArrayView("port"), i)) >= 0) {
        // For "port7port12", "port7" fails and only "port12" is found.
        if (i + 6 <= path.size() && digit(i + 4) && digit(i + 5)) {
            tokens << QString::fromLatin1(path.sliced(i, 6));
            i += 6;
        } else {
            ++i;
        }
    }
    return tokens;
}
