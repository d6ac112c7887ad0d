/*
 * Decodes one TETRA line and splits it at its first colon into command and parameters.
 */
#include "service/receivers/tetra/tetra_line.h"

#include "common/text/windows1252.h"

TTetraLine tetra_split_line(QByteArrayView line) {
    TTetraLine result;
    result.text = windows1252_decode(line);
    // "\n+CMT:1,2\r" gives command "+CMT" and parameters "1,2\r"; the text keeps its LF.
    const QStringView rest = QStringView(result.text).mid(result.text.startsWith(u'\n') ? 1 : 0);
    const qsizetype colon = rest.indexOf(u':');
    if (colon < 0) {
        result.parameters = rest.toString();
    } else {
        result.command = rest.left(colon).toString();
        result.parameters = rest.mid(colon + 1).toString();
    }
    return result;
}
