/*
 * Turns one TetraControl JSON text into a TRadioResult. The six members are read as texts and
 * logged when the debug level is above 1. Type "sds" becomes an SDS telegram, and type "status"
 * becomes an ISSI status telegram when the status rules pass it. Any other type, or an exception,
 * gives no telegram.
 */
#include "service/receivers/tetracontrol/tetracontrol_format.h"

#include "common/text/json_text.h"

#include <QDateTime>
#include <QJsonObject>

namespace {

// A member as text: a string as it stands, a number as its decimal text, true/false as such;
// a missing or null member (and an object or array) as the empty text.
QString member_text(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double:
    case QJsonValue::Bool:
        // A number gives its shortest decimal text, so 12 gives "12". A bool gives "true" or
        // "false".
        return v.toVariant().toString();
    default:
        return {};
    }
}

// "/Date(1700000000000)/": the digits between the first "(" and the first ")" as milliseconds
// since 1970-01-01 (UTC); 0 when they do not convert.
QDateTime ts_date(const QString& ts) {
    const qsizetype open = ts.indexOf(u'(');
    const qsizetype close = ts.indexOf(u')');
    bool ok = false;
    qint64 ms = 0;
    // A ")" must come after the first "(". For "/Date(abc)/" the conversion fails, and the date
    // logged is 01.01.1970 00:00:00.000 UTC.
    if (open >= 0 && close > open)
        ms = ts.mid(open + 1, close - open - 1).toLongLong(&ok);
    return QDateTime::fromMSecsSinceEpoch(ok ? ms : 0, Qt::UTC);
}

} // namespace

TRadioResult tetracontrol_dataevent(const QString& data, int debug_level, const TRadioStatusRules& rules) {
    TRadioResult r;
    const bool detail = debug_level > 1;
    try {
        if (detail)
            r.log << QStringLiteral("tetracontrol: ") + data;
        const QJsonObject o = json_object_of(data);
        struct Member {
            const char* name;
            const char* log;
            QString value;
        };
        Member members[] = {{"type", "type", {}},         {"text", "text", {}},
                            {"destSSI", "dest_issi", {}}, {"srcSSI", "src_issi", {}},
                            {"status", "status", {}},     {"ts", "ts", {}}};
        for (Member& m : members) {
            const QString key = QString::fromLatin1(m.name);
            m.value = member_text(o.value(key));
            // Only members that are present are logged, under the log name, so destSSI appears as
            // "dest_issi [..]".
            if (detail && o.contains(key))
                r.log << QStringLiteral("%1 [%2]").arg(QLatin1String(m.log), m.value);
        }
        const QString& type = members[0].value;
        const QString& text = members[1].value;
        const QString& dest = members[2].value;
        const QString& src = members[3].value;
        const QString& status = members[4].value;
        if (detail) {
            r.log << QStringLiteral("date [%1]")
                         .arg(ts_date(members[5].value).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz")));
            r.log << QStringLiteral("tetracontrol_dataevent type:[%1]").arg(type);
        }
        // The type match is case-sensitive. A status that fms_status_passes rejects yields no
        // telegram.
        if (type == u"sds")
            r.telegram = TSdsTelegram{QStringLiteral("22"), QString(), src, QString(), dest, QString(), text,
                                      asTETRACONTROL};
        else if (type == u"status" && rules.fms_status_passes(status))
            r.telegram = TFmsIssiTelegram{src, status};
    } catch (const std::exception& e) {
        // Any exception, including from json_object_of on text that is not an object, leaves no
        // telegram.
        r.telegram = std::monostate{};
        r.log << QStringLiteral("!!! tetracontrol_dataevent [%1]").arg(QString::fromLocal8Bit(e.what()));
    }
    return r;
}
