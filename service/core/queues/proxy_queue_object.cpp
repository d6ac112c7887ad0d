#include "service/core/queues/proxy_queue_object.h"

#include <QList>

namespace {

// Characters that Windows-1252 places at 0x80..0x9F (0x81, 0x8D, 0x8F, 0x90, 0x9D are unused).
bool in_cp1252_upper_block(char32_t c) {
    switch (c) {
    case 0x20AC:
    case 0x201A:
    case 0x0192:
    case 0x201E:
    case 0x2026:
    case 0x2020:
    case 0x2021:
    case 0x02C6:
    case 0x2030:
    case 0x0160:
    case 0x2039:
    case 0x0152:
    case 0x017D:
    case 0x2018:
    case 0x2019:
    case 0x201C:
    case 0x201D:
    case 0x2022:
    case 0x2013:
    case 0x2014:
    case 0x02DC:
    case 0x2122:
    case 0x0161:
    case 0x203A:
    case 0x0153:
    case 0x017E:
    case 0x0178:
        return true;
    default:
        return false;
    }
}

bool in_cp1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return true;
    return in_cp1252_upper_block(c);
}

} // namespace

QString ansi_short_text(const QString& text, int capacity) {
    QString result;
    int taken = 0;
    for (uint code : text.toUcs4()) {
        const char32_t c = code;
        if (taken >= capacity)
            break;
        if (in_cp1252(c))
            result.append(QString::fromUcs4(&c, 1));
        else
            result.append(QLatin1Char('?'));
        ++taken;
    }
    return result;
}

TPROXY_QueueObject::TPROXY_QueueObject(TDataSource ADataSource, const QString& Azvei,
                                       const QString& Azvei_sirene, const QString& Apocsag_ric,
                                       const QString& Apocsag_sub, const QString& Apocsag_text,
                                       const QString& Afms_kennung, const QString& Afms_status,
                                       const QString& Afms_baustufe, const QString& Afms_richtung,
                                       const QString& Afms_tki, const QString& Afms_text)
    : Fzvei(ansi_short_text(Azvei, 5)), Fzvei_sirene(ansi_short_text(Azvei_sirene, 1)),
      Fpocsag_ric(ansi_short_text(Apocsag_ric, 7)), Fpocsag_sub(ansi_short_text(Apocsag_sub, 1)),
      Fpocsag_text(Apocsag_text), Ffms_kennung(ansi_short_text(Afms_kennung, 8)),
      Ffms_status(ansi_short_text(Afms_status, 1)), Ffms_baustufe(ansi_short_text(Afms_baustufe, 1)),
      Ffms_richtung(ansi_short_text(Afms_richtung, 1)), Ffms_tki(ansi_short_text(Afms_tki, 1)),
      Ffms_text(Afms_text), FDataSource(ADataSource) {}
