/*
 * Parses INI text into a two-level hash keyed by lower-cased section and key names, and reads
 * typed values from it. fromFile() reads the bytes and passes them to fromText(), which keeps the
 * first occurrence of each section and key. Stored values are already cleaned by
 * ini_value_as_read(). The read functions look values up through value() and fall back to the
 * caller's default; readBool() goes through readInteger(), and readInteger() through
 * ini_str_to_int().
 */
#include "common/ini/ini_file.h"

#include <QFile>
#include <QStringList>

QString ini_value_as_read(QString v) {
    v = v.trimmed();
    // Quotes come off only when the first and last characters are the same quote: 'a' gives a, "a'
    // stays whole, and a lone quote character is kept.
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    if (v.size() > IniFile::max_value_length)
        v.truncate(IniFile::max_value_length);
    return v;
}

namespace {

std::optional<quint64> parse_digits(QStringView digits, int base, quint64 limit) {
    if (digits.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (QChar c : digits) {
        int d;
        if (c >= u'0' && c <= u'9')
            d = c.unicode() - '0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            d = c.unicode() - 'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            d = c.unicode() - 'A' + 10;
        else
            return std::nullopt;
        // Checked after each digit, so value stays at most limit before the next multiply; with
        // limits under 2^32 and base at most 16 this cannot overflow.
        value = value * base + d;
        if (value > limit)
            return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<qint32> ini_str_to_int(const QString& text) {
    QStringView s(text);
    while (!s.isEmpty() && s.front() == u' ')
        s = s.mid(1);
    bool negative = false;
    if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+')) {
        negative = s.front() == u'-';
        s = s.mid(1);
    }
    // "0x" counts only with a character after it: a bare "0x" takes the decimal path and fails on
    // the x. A bare "$" leaves no digits and fails.
    if (s.startsWith(u'$') || (s.size() > 2 && s.front() == u'0' && (s[1] == u'x' || s[1] == u'X'))) {
        auto v = parse_digits(s.mid(s.front() == u'$' ? 1 : 2), 16, 0xFFFFFFFFull);
        if (!v)
            return std::nullopt;
        auto bits = static_cast<qint32>(static_cast<quint32>(*v));
        // Hex gives the raw 32-bit pattern, negated in unsigned arithmetic: 0xFFFFFFFF gives -1,
        // and -0x1 gives 0u - 1, which is -1 as well.
        return negative ? static_cast<qint32>(0u - static_cast<quint32>(bits)) : bits;
    }
    // The negative limit is one larger, so -2147483648 converts; it is negated as qint64 before
    // the narrowing cast.
    auto v = parse_digits(s, 10, negative ? 2147483648ull : 2147483647ull);
    if (!v)
        return std::nullopt;
    return negative ? static_cast<qint32>(-static_cast<qint64>(*v)) : static_cast<qint32>(*v);
}

int ini_str_to_int_def(const QString& text, int def) {
    return ini_str_to_int(text).value_or(def);
}

IniFile IniFile::fromFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return fromText(f.readAll());
}

IniFile IniFile::fromText(const QByteArray& utf8) {
    IniFile ini;
    QString text = QString::fromUtf8(utf8);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QHash<QString, QString>* current = nullptr;
    bool skipping = false; // a repeated section: its keys are not looked at
    const QStringList lines = text.split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(u';'))
            continue;
        if (t.startsWith(u'[')) {
            const qsizetype end = t.indexOf(u']');
            // A header without ']' takes the rest of the line as its name.
            const QString name = (end < 0 ? t.mid(1) : t.mid(1, end - 1)).trimmed().toLower();
            skipping = ini.sections_.contains(name);
            current = skipping ? nullptr : &ini.sections_[name];
            continue;
        }
        // Key lines before any section header and key lines of a repeated section are both
        // dropped, because current is null then.
        if (!current || skipping)
            continue;
        const qsizetype eq = t.indexOf(u'=');
        // eq <= 0 drops lines without '=' and lines starting with it, which would give an empty
        // key.
        if (eq <= 0)
            continue;
        const QString key = t.left(eq).trimmed().toLower();
        if (key.isEmpty() || current->contains(key))
            continue;
        current->insert(key, ini_value_as_read(t.mid(eq + 1)));
    }
    return ini;
}

bool IniFile::hasSection(const QString& section) const {
    return sections_.contains(section.toLower());
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    auto s = sections_.constFind(section.toLower());
    if (s == sections_.constEnd())
        return std::nullopt;
    auto k = s->constFind(key.toLower());
    if (k == s->constEnd())
        return std::nullopt;
    return *k;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    return value(section, key).value_or(def);
}

int IniFile::readInteger(const QString& section, const QString& key, int def, bool* converted) const {
    if (converted)
        *converted = true;
    const auto v = value(section, key);
    if (!v)
        return def;
    if (v->isEmpty()) // an empty value counts as not set
        return def;
    const auto n = ini_str_to_int(*v); // also takes "0x1F" as hexadecimal
    if (!n) {
        if (converted)
            *converted = false;
        return def;
    }
    return *n;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def, bool* converted) const {
    // def goes in as 1 or 0, so a value that does not convert comes back as def unchanged.
    return readInteger(section, key, def ? 1 : 0, converted) != 0;
}
