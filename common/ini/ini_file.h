#pragma once
// Reader of INI settings files with the rules of the classic private-profile functions:
// section and key names without regard to case, the first section of a name and the first key
// in it win, values trimmed and freed of one pair of enclosing quotes, cut at 2047 characters,
// a missing file, section or key yields the caller's default. Read with LF or CR LF, UTF-8.

#include <QHash>
#include <QString>
#include <optional>

class IniFile {
public:
    // Longest value handed out; longer values are cut.
    static constexpr int max_value_length = 2047;

    IniFile() = default;
    // A missing or unreadable file gives an empty reader (every key takes its default).
    static IniFile fromFile(const QString& path);
    static IniFile fromText(const QByteArray& utf8);

    bool hasSection(const QString& section) const;
    std::optional<QString> value(const QString& section, const QString& key) const;

    QString readString(const QString& section, const QString& key, const QString& def) const;
    // Integer: "0x"-prefixed hexadecimal or decimal, 32 bits; a value that does not convert
    // gives def and sets *converted to false (a missing key is no conversion failure).
    int readInteger(const QString& section, const QString& key, int def, bool* converted = nullptr) const;
    // Boolean: an integer, any non-zero value is true; a value that is no integer gives def.
    bool readBool(const QString& section, const QString& key, bool def, bool* converted = nullptr) const;

private:
    // lower-case section -> (lower-case key -> value)
    QHash<QString, QHash<QString, QString>> sections_;
};

// The value of a key line as the reader hands it out: the text after '=' trimmed, one pair of
// enclosing quotes removed, cut at max_value_length.
QString ini_value_as_read(QString raw);

// The integer conversion of settings: optional blanks and sign, "$" or "0x" hexadecimal (up to
// 32 bits, taken as the bit pattern) or decimal within the signed 32-bit range. Nothing else.
std::optional<qint32> ini_str_to_int(const QString& text);
// ini_str_to_int with a fallback.
int ini_str_to_int_def(const QString& text, int def);
