/*
 * Reads the number after a lower-case "com": "com3" gives 3, "COM3" gives 0.
 */
#include "service/host/comport_number.h"

#include "common/ini/ini_file.h"

quint16 comport_number(const QString& port) {
    if (!port.startsWith(QLatin1String("com"), Qt::CaseSensitive))
        return 0;
    const auto n = ini_str_to_int(port.mid(3));
    // Only the low 16 bits are kept.
    return n ? static_cast<quint16>(static_cast<quint32>(*n) & 0xFFFF) : 0;
}
