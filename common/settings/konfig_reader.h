#pragma once
// Typed reading of konfig.ini through the key table: each program takes its own defaults.

#include "common/ini/ini_file.h"
#include "common/settings/konfig_keys.h"

#include <QStringList>

// The names of one instance and item of a row ("{n}", "{i}", "{x}" replaced).
QString konfig_section_name(const TKonfigKey& k, int instance = 1);
QString konfig_key_name(const TKonfigKey& k, int instance = 1, int item = 0);
// The program's default of one instance and item as text, "{dir}" replaced by program_dir; no
// value when the program does not read the key.
std::optional<QString> konfig_default(const TKonfigKey& k, TKonfigProgram program, int instance = 1,
                                      int item = 0, const QString& program_dir = QString());

// "[section] key: Wert [value] liegt nicht zwischen min und max": a value outside the bounds of its row.
QString konfig_range_text(const TKonfigKey& k, const QString& section, const QString& key,
                          const QString& value);
// The keys of the table that ini holds with a number outside the bounds of their row (a decimal
// number too long for 32 bits included), one konfig_range_text each, in the order of the table. A
// value that is no number is none of them.
QStringList konfig_out_of_range(const IniFile& ini);

class TKonfigReader {
public:
    // program_dir: the program directory with its trailing '/'. A number that does not convert,
    // or lies outside the bounds of its row, adds one "!! " line to warnings (when given); one
    // outside its bounds takes the program's default.
    TKonfigReader(const IniFile& ini, TKonfigProgram program, QString program_dir,
                  QStringList* warnings = nullptr);

    // instance: 1 .. k.instances, item: 0 .. k.items - 1. Reading a key that the program does not
    // read is a programming error.
    QString text(const TKonfigKey& k, int instance = 1, int item = 0) const;
    int integer(const TKonfigKey& k, int instance = 1, int item = 0) const;
    bool boolean(const TKonfigKey& k, int instance = 1, int item = 0) const;
    // A number held as text (TKonfigType::Number): the text as it stands; one that is no number is
    // reported here, its user then takes the row's fallback; one outside the row's bounds gives
    // the default text.
    QString number_text(const TKonfigKey& k, int instance = 1, int item = 0) const;

    // Whether the program reads the key (the table gives it a default for the program).
    bool reads(const TKonfigKey& k) const { return k.default_of(program_) != nullptr; }
    // The settings records read through these: each fills its field only when the program reads
    // the key, so a field of a key the program does not read keeps what it held. A QString field
    // takes a text or a number held as text.
    void read(const TKonfigKey& k, QString& field, int instance = 1, int item = 0) const;
    void read(const TKonfigKey& k, int& field, int instance = 1, int item = 0) const;
    void read(const TKonfigKey& k, bool& field, int instance = 1, int item = 0) const;
    // One line of a check over a whole value (a "!!" or "!!!" line), added to warnings.
    void report(const QString& line) const;

private:
    QString default_text(const TKonfigKey& k, int instance, int item) const;
    void warn(const QString& section, const QString& key, const QString& used) const;
    void warn_range(const TKonfigKey& k, const QString& section, const QString& key,
                    const QString& used) const;

    const IniFile& ini_;
    TKonfigProgram program_;
    QString program_dir_;
    QStringList* warnings_;
};
