#pragma once
// Writing single keys of an INI file (konfig.ini) in place: every other line, comment, blank line,
// section and line end stays exactly as it stands. Names are matched like IniFile reads them:
// without regard to case, in the first section of a name, the first key line of a name.

#include "common/settings/konfig_keys.h"

#include <QString>
#include <QStringList>

class TIniEditor {
public:
    TIniEditor() = default;
    static TIniEditor fromText(const QByteArray& utf8);
    // A missing file gives an empty editor; a file that exists and cannot be read gives no editor.
    static std::optional<TIniEditor> fromFile(const QString& path);

    // Sets the value of an existing key line, keeping the key as written; a line that holds the
    // new value as it is, or in quotes, stays byte for byte (blanks around a value do not: "k=  a "
    // set to "a" becomes "k=a"). A missing key is added
    // after the last key line of the section, a missing section at the end of the file. Line
    // breaks in a value would split the line: they are written as blanks.
    void set(const QString& section, const QString& key, const QString& value);

    QByteArray text() const;
    // Replaces the file as a whole (a reader sees the old or the new file, never half of it); a
    // file it creates is readable by owner and group only. On failure the old file stays and
    // error (when given) tells why.
    bool save(const QString& path, QString* error = nullptr) const;

private:
    QString line_end() const;

    QStringList lines_; // split at '\n'; a '\r' before it stays with its line
    bool bom_ = false;
};

// The typed keys of the table: Booleans as "1" or "0", integers in decimal, texts as they are.
void konfig_set_text(TIniEditor& ini, const TKonfigKey& k, const QString& value, int instance = 1,
                     int item = 0);
void konfig_set_integer(TIniEditor& ini, const TKonfigKey& k, int value, int instance = 1, int item = 0);
void konfig_set_bool(TIniEditor& ini, const TKonfigKey& k, bool value, int instance = 1, int item = 0);
// The same by the type of a settings record's field (a QString field: a text or a number held as
// text, written as it is).
void konfig_set(TIniEditor& ini, const TKonfigKey& k, const QString& value, int instance = 1, int item = 0);
void konfig_set(TIniEditor& ini, const TKonfigKey& k, int value, int instance = 1, int item = 0);
void konfig_set(TIniEditor& ini, const TKonfigKey& k, bool value, int instance = 1, int item = 0);
void konfig_set(TIniEditor& ini, const TKonfigKey& k, const char* value, int instance = 1,
                int item = 0) = delete;
