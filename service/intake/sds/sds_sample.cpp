/*
 * Keeps the sample SDS as a function-local static list of nine lines, built on the first call, and
 * returns the lines joined by CR LF, with no separator after the last line.
 */
#include "service/intake/sds/sds_sample.h"

#include <QStringList>

QString tcptest_sample_sds() {
    static const QStringList lines{
        QStringLiteral("Integrierte Leitstelle Musterstadt"),
        QStringLiteral("§Auftrag: Krankentransport KTP 1"),
        QStringLiteral("§Einsatznummer: 0000001234"),
        QStringLiteral("§Patient: Erika Beispiel"),
        QStringLiteral("§Abholort: Musterweg 12, 12345 Musterstadt"),
        QStringLiteral("§Zielort: Kreiskrankenhaus Musterstadt, Station 3"),
        QStringLiteral("§Termin: 10:30"),
        QStringLiteral("§Bemerkung: sitzend, Begleitperson"),
        QStringLiteral("§Fahrzeug: KTW 1-85-1"),
    };
    return lines.join(QStringLiteral("\r\n"));
}
