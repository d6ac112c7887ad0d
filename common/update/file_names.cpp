/*
 * Checks an outside name as one plain file name and returns the first rule it breaks as a log
 * reason, else empty.
 */
#include "common/update/file_names.h"

QString plain_file_name_problem(const QString& name) {
    if (name.isEmpty())
        return QStringLiteral("leerer Name");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("kein Dateiname");
    for (const QChar c : name) {
        if (c == u'/')
            return QStringLiteral("Verzeichnis im Namen");
        // The line and paragraph separators fall outside Other_Control, so they are refused by
        // hand.
        if (c.category() == QChar::Other_Control || c == QChar(0x2028) || c == QChar(0x2029))
            return QStringLiteral("Steuerzeichen im Namen");
    }
    return {};
}
