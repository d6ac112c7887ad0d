/*
 * Turns rows of the key table into concrete section and key names and per-program default texts,
 * and reads typed values from an IniFile with them. Each typed read of TKonfigReader builds both
 * names, takes the default from konfig_default through default_text and asks the IniFile. A failed
 * conversion calls warn and a value outside the row's bounds calls warn_range; both add a line
 * only when a warnings list was given. konfig_out_of_range walks the same table over every
 * instance and item of the bounded rows.
 */
#include "common/settings/konfig_reader.h"

#include <algorithm>

namespace {

// The first instance has no suffix: "melder{n}" gives "melder" for instance 1 and "melder3" for
// instance 3. "{i}" is the item in decimal and "{x}" the item in hexadecimal, so item 10 gives
// "10" and "a".
QString expand(std::string_view pattern, int instance, int item) {
    QString s = QString::fromLatin1(pattern.data(), static_cast<qsizetype>(pattern.size()));
    s.replace(QLatin1String("{n}"), instance == 1 ? QString() : QString::number(instance));
    s.replace(QLatin1String("{i}"), QString::number(item));
    s.replace(QLatin1String("{x}"), QString::number(item, 16));
    return s;
}

} // namespace

QString konfig_section_name(const TKonfigKey& k, int instance) {
    // A section pattern is expanded with item 0, so only its instance varies.
    return expand(k.section, instance, 0);
}

QString konfig_key_name(const TKonfigKey& k, int instance, int item) {
    return expand(k.key, instance, item);
}

std::optional<QString> konfig_default(const TKonfigKey& k, TKonfigProgram program, int instance, int item,
                                      const QString& program_dir) {
    const char* def = k.default_of(program);
    if (!def)
        return std::nullopt;
    QString text = QString::fromUtf8(def);
    if (text.contains(u'|')) {
        const QStringList values = text.split(u'|');
        // A default with '|' holds one alternative per item for rows with several items, and one
        // per instance otherwise. "a|b|c" gives "b" for item 1 of a multi-item row, or for
        // instance 2 of a single-item row. With assertions off, an index past the list gives an
        // empty text.
        const int index = k.items > 1 ? item : instance - 1;
        Q_ASSERT(index >= 0 && index < values.size());
        text = values.value(index);
    }
    // "{dir}" is replaced after the alternative is chosen, so every alternative may use it.
    text.replace(QLatin1String("{dir}"), program_dir);
    return text;
}

QString konfig_range_text(const TKonfigKey& k, const QString& section, const QString& key,
                          const QString& value) {
    return QStringLiteral("[%1] %2: Wert [%3] liegt nicht zwischen %4 und %5")
        .arg(section, key, value, QString::number(k.range.min), QString::number(k.range.max));
}

namespace {

// Decimal digits with an optional sign and blanks around them, whatever their count.
bool decimal_digits(const QString& text) {
    QStringView t = QStringView(text).trimmed();
    if (t.startsWith(u'-') || t.startsWith(u'+'))
        t = t.mid(1);
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

QStringList konfig_out_of_range(const IniFile& ini) {
    QStringList lines;
    for (const TKonfigKey& k : konfig_keys) {
        if (!k.range.bounded())
            continue;
        for (int instance = 1; instance <= k.instances; ++instance) {
            for (int item = 0; item < k.items; ++item) {
                const QString section = konfig_section_name(k, instance);
                const QString key = konfig_key_name(k, instance, item);
                const std::optional<QString> value = ini.value(section, key);
                // Keys the file does not hold are skipped, so defaults are never checked here.
                if (!value)
                    continue;
                const std::optional<qint32> n = ini_str_to_int(*value);
                // A value that ini_str_to_int converts is listed when it lies outside the bounds.
                // One it rejects is listed only if it is still a plain decimal number, such as one
                // too long for 32 bits, so words and other text never appear here.
                if (n ? !k.range.contains(*n) : decimal_digits(*value))
                    lines << konfig_range_text(k, section, key, *value);
            }
        }
    }
    return lines;
}

TKonfigReader::TKonfigReader(const IniFile& ini, TKonfigProgram program, QString program_dir,
                             QStringList* warnings)
    : ini_(ini), program_(program), program_dir_(std::move(program_dir)), warnings_(warnings) {}

QString TKonfigReader::default_text(const TKonfigKey& k, int instance, int item) const {
    Q_ASSERT(instance >= 1 && instance <= k.instances && item >= 0 && item < k.items);
    const auto def = konfig_default(k, program_, instance, item, program_dir_);
    Q_ASSERT_X(def.has_value(), "TKonfigReader", "a key the program does not read");
    // With assertions off, a key the program does not read gives an empty default.
    return def.value_or(QString());
}

QString TKonfigReader::text(const TKonfigKey& k, int instance, int item) const {
    Q_ASSERT(k.type == TKonfigType::Text);
    return ini_.readString(konfig_section_name(k, instance), konfig_key_name(k, instance, item),
                           default_text(k, instance, item));
}

int TKonfigReader::integer(const TKonfigKey& k, int instance, int item) const {
    Q_ASSERT(k.type == TKonfigType::Integer);
    const int def = ini_str_to_int_def(default_text(k, instance, item), 0);
    const QString section = konfig_section_name(k, instance);
    const QString key = konfig_key_name(k, instance, item);
    bool ok = true;
    const int v = ini_.readInteger(section, key, def, &ok);
    // On a failed conversion the warning names def as the value used, and v is returned as
    // readInteger gave it. Only a converted value outside the bounds is replaced by def here.
    if (!ok)
        warn(section, key, QString::number(def));
    else if (!k.range.contains(v)) {
        warn_range(k, section, key, QString::number(def));
        return def;
    }
    return v;
}

bool TKonfigReader::boolean(const TKonfigKey& k, int instance, int item) const {
    Q_ASSERT(k.type == TKonfigType::Boolean);
    // A default that converts to a nonzero number means true; one that does not convert means
    // false.
    const bool def = ini_str_to_int_def(default_text(k, instance, item), 0) != 0;
    const QString section = konfig_section_name(k, instance);
    const QString key = konfig_key_name(k, instance, item);
    bool ok = true;
    const bool v = ini_.readBool(section, key, def, &ok);
    if (!ok)
        warn(section, key, def ? QStringLiteral("1") : QStringLiteral("0"));
    return v;
}

QString TKonfigReader::number_text(const TKonfigKey& k, int instance, int item) const {
    Q_ASSERT(k.type == TKonfigType::Number);
    const QString section = konfig_section_name(k, instance);
    const QString key = konfig_key_name(k, instance, item);
    const QString def = default_text(k, instance, item);
    const QString v = ini_.readString(section, key, def);
    const std::optional<qint32> n = ini_str_to_int(v);
    // Unlike integer, a text that does not convert is still returned as written, and the warning
    // names the row's fallback. Only a converted value outside the bounds is swapped for the
    // default text.
    if (!n)
        warn(section, key, QString::number(k.fallback));
    else if (!k.range.contains(*n)) {
        warn_range(k, section, key, def);
        return def;
    }
    return v;
}

void TKonfigReader::read(const TKonfigKey& k, QString& field, int instance, int item) const {
    // Number rows go through number_text and every other row through text, which asserts the Text
    // type.
    if (reads(k))
        field = k.type == TKonfigType::Number ? number_text(k, instance, item) : text(k, instance, item);
}

void TKonfigReader::read(const TKonfigKey& k, int& field, int instance, int item) const {
    if (reads(k))
        field = integer(k, instance, item);
}

void TKonfigReader::read(const TKonfigKey& k, bool& field, int instance, int item) const {
    if (reads(k))
        field = boolean(k, instance, item);
}

void TKonfigReader::report(const QString& line) const {
    if (warnings_)
        *warnings_ << line;
}

// The raw text of the key is read again with an empty default, so the warning quotes what the file
// holds.
void TKonfigReader::warn(const QString& section, const QString& key, const QString& used) const {
    if (warnings_)
        *warnings_ << QStringLiteral("!! konfig.ini [%1] %2: Wert [%3] ist keine Zahl, verwende %4")
                          .arg(section, key, ini_.readString(section, key, QString()), used);
}

void TKonfigReader::warn_range(const TKonfigKey& k, const QString& section, const QString& key,
                               const QString& used) const {
    if (warnings_)
        *warnings_ << QStringLiteral("!! konfig.ini %1, verwende %2")
                          .arg(konfig_range_text(k, section, key, ini_.readString(section, key, QString())),
                               used);
}
