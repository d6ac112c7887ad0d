// The data events of the decoder telnet clients (FMS32, POC32, monitord): each reads its
// decoder's fields, drops what is not wanted and calls the intake of the telegram's kind. They
// run in the main thread and log their own failures.
#include "service/host/bvwinservice.h"
#include "service/intake/alarm_helpers.h"
#include "service/intake/status_filter.h"

#include <cstdlib>
#include <stdexcept>

namespace {

// Feld1 … FeldN from the client's list (missing ones empty).
QStringList fields(const QStringList& Feld, int n) {
    // Truncates or pads the list to exactly n entries, so every index below n is valid. For
    // example, 3 fields with n = 5 give two trailing empty strings.
    QStringList f = Feld.mid(0, n);
    while (f.size() < n)
        f.append(QString());
    return f;
}

QString what_of(const std::exception& e) {
    // The exception text is read as local 8-bit.
    return QString::fromLocal8Bit(e.what());
}

// The POC32 reception time "dd.mm.yyyy hh:nn:ss": exactly 19 characters with the separators in
// their places.
bool poc32_time_shape(const QString& t) {
    // Only the separators are checked, not the digits. "ab.cd.efgh ij:kl:mn" passes here and is
    // then rejected by the parse in poc32_dataevent.
    return t.size() == 19 && t.at(2) == u'.' && t.at(5) == u'.' && t.at(10) == u' ' && t.at(13) == u':' &&
           t.at(16) == u':';
}

} // namespace

void TBVWinService::fms32_dataevent(TFMS32Kommando Kommando, const QStringList& Feld) {
    try {
        const QStringList f = fields(Feld, TFMS32TelnetThread::FieldCount);
        // The padded fields are logged joined by '|' at every debug level.
        writelog(QStringLiteral("fms32:") + f.join(u'|'));
        const auto s = settings();
        switch (Kommando) {
        case FMSTlg: {
            const QString& kennung = f[0];
            const QString& status = f[5];
            const QString& richtung = f[7];
            const QString& text = f[12];
            writelog(QStringLiteral("fms32:FMSTlg:%1|%2|%3|%4").arg(kennung, status, text, richtung));
            // Direction "0" is filtered through status_passes against the configured vehicle
            // statuses. Direction "1" parses the status as decimal and forwards it as uppercase
            // hex, for example "26" becomes "1A". Any other direction is logged only.
            if (richtung == u"0") {
                if (status_passes(status, s->fms.status_fzg))
                    fms_intake().alarm_fms_add(kennung, status, text, richtung);
            } else if (richtung == u"1") {
                bool ok = false;
                const int value = status.toInt(&ok);
                // A non-numeric status throws, and the catch below logs it.
                if (!ok)
                    throw std::runtime_error(
                        QStringLiteral("'%1' is not a valid integer value").arg(status).toStdString());
                fms_intake().alarm_fms_add(kennung, QString::number(value, 16).toUpper(), text, richtung);
            }
            break;
        }
        case ZVEI:
            writelog(QStringLiteral("fms32:ZVEI:%1|%2|%3").arg(f[0], f[1], f[2]));
            // The status is fixed to "0" and the text joins fields 1 and 2 with '-', so "x" and
            // "y" give "x-y".
            zvei_intake().alarm_zvei_add(f[0], QStringLiteral("0"), f[1] + u'-' + f[2], asFMS32);
            break;
        case POC: {
            writelog(QStringLiteral("fms32:POC:%1|%2|%3").arg(f[0], f[1], f[2]));
            // The FMS32 program counts the function from 1; the sub-address from 0.
            QString sub;
            const QString& function = f[1];
            // Only a single character '1' to '4' maps down by one, so "3" gives "2". Values such
            // as "5", "0" or "12" give an empty sub-address.
            if (function.size() == 1 && function.at(0) >= u'1' && function.at(0) <= u'4')
                sub = QString(QChar(function.at(0).unicode() - 1));
            writelog(QStringLiteral("fms32:POC (korrigiert):%1|%2|%3").arg(f[0], sub, f[2]));
            // The reception time is the local clock at arrival, not a time from the telegram.
            pocsag_intake().alarm_pocsag_add(f[0], sub, f[2], QDateTime::currentDateTime(), asFMS32);
            break;
        }
        }
    } catch (const std::exception& e) {
        writelog(QStringLiteral("!!! Error fms32_dataevent: [%1]").arg(what_of(e)));
    } catch (...) {
        writelog(QStringLiteral("!!! Error fms32_dataevent: [unbekannter Fehler]"));
    }
}

void TBVWinService::poc32_dataevent(const QStringList& Feld) {
    try {
        const QStringList f = fields(Feld, TPOC32TelnetThread::FieldCount);
        if (debug_level() > 1)
            writelog(QStringLiteral("poc32: ") + f.join(u'|'));
        const QString& zeit = f[0];
        // A telegram that is dropped leaves one line, so that a decoder whose clock is wrong is
        // noticed; a line that carries no RIC (the password prompt, an empty line) is no telegram.
        if (!poc32_time_shape(zeit)) {
            // A line with a malformed time and a blank RIC is dropped without any log line.
            if (f[3].trimmed().isEmpty())
                return;
            writelog(QStringLiteral("!! poc32: Zeit [%1] ungültig, Telegramm verworfen [%2|%3]")
                         .arg(zeit, f[3], f[5].left(1)));
            return;
        }
        // The shape check passes values that cannot be real, such as a month of 13. Those fail
        // here and throw.
        const QDateTime uhrzeit = QDateTime::fromString(zeit, QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        if (!uhrzeit.isValid())
            throw std::runtime_error(
                QStringLiteral("'%1' is not a valid date and time").arg(zeit).toStdString());
        const int ttl = settings()->poc32.ttl;
        // The difference is taken with abs, so a telegram timestamped ahead of the clock is aged
        // too. With a ttl of 60, a difference of 90 s drops the telegram and exactly 60 s passes.
        const qint64 age = std::abs(uhrzeit.secsTo(QDateTime::currentDateTime()));
        if (age > ttl) {
            writelog(
                QStringLiteral("!! poc32: Zeit [%1] weicht %2 s ab (ttl %3 s), Telegramm verworfen [%4|%5]")
                    .arg(zeit, QString::number(age), QString::number(ttl), f[3], f[5].left(1)));
            return;
        }
        // The POC32 fields used are RIC 3, the first character of field 5 as the function, and
        // text 6.
        pocsag_intake().alarm_pocsag_add(f[3], f[5].left(1), f[6], uhrzeit, asPOC32);
    } catch (const std::exception& e) {
        writelog(QStringLiteral("!!! Error poc32_dataevent: [%1]").arg(what_of(e)));
    } catch (...) {
        writelog(QStringLiteral("!!! Error poc32_dataevent: [unbekannter Fehler]"));
    }
}

void TBVWinService::monitord_dataevent(const QStringList& Feld) {
    try {
        const QStringList f = fields(Feld, TMonitordTelnetThread::FieldCount);
        writelog(QStringLiteral("monitord: ") + f.join(u'|'));
        const auto log = [this](const QString& line) { writelog(line); };
        QDateTime uhrzeit; // only the POCSAG intake's telegram time; none without a time stamp
        // An empty field 1 leaves uhrzeit null. Any other value must be unsigned decimal,
        // otherwise it throws.
        if (!f[1].isEmpty()) {
            bool ok = false;
            const quint32 seconds = f[1].toUInt(&ok);
            if (!ok)
                throw std::runtime_error(
                    QStringLiteral("'%1' is not a valid integer value").arg(f[1]).toStdString());
            uhrzeit = unix_to_datetime(seconds, true);
        }
        const QString& kind = f[0];
        // Kind 300 goes to ZVEI, 310 to FMS and 320 to POCSAG. Any other kind is only logged
        // above.
        if (kind == u"300") {
            zvei_intake().alarm_zvei_add(f[3], f[4], f[2], asMONITORD);
        } else if (kind == u"310") {
            const QString& richtung = f[6];
            if (richtung == u"0") {
                if (status_passes(f[4], settings()->fms.status_fzg))
                    fms_intake().alarm_fms_add(f[3], QString::number(HexToInt(f[4], log)), QString(),
                                               richtung);
            } else if (richtung == u"1") {
                fms_intake().alarm_fms_add(f[3], f[4], HexToString(f[8], log), richtung);
            }
        } else if (kind == u"320") {
            QString text = HexToString(f[5], log);
            // Every occurrence of the phrase is removed from the decoded text, and the surrounding
            // spaces stay.
            text.remove(QStringLiteral("unklare Ausloesung"));
            pocsag_intake().alarm_pocsag_add(f[3], f[4], text, uhrzeit, asMONITORD);
        }
    } catch (const std::exception& e) {
        writelog(QStringLiteral("!!! Error monitord_dataevent: [%1]").arg(what_of(e)));
    } catch (...) {
        writelog(QStringLiteral("!!! Error monitord_dataevent: [unbekannter Fehler]"));
    }
}
