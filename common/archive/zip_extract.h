#pragma once
// Unpacking of update archives (libzip) into the program directory.
//
// Every entry goes to its base name in the target directory (stored paths are dropped), written
// to a temporary file beside the target and renamed over it, so that a running program is
// replaced, never overwritten in place. The file gets the entry's Unix permission bits (rwx
// only), else those of the file it replaces, else 0644. Directory entries are skipped. An entry
// whose stored name is absolute or has a ".." component, or whose base name is no plain file
// name, and a symbolic link are refused: nothing of it is written.

#include <QString>
#include <QStringList>

#include <functional>

struct TZipEntryPlan {
    enum Kind { Extract, Skip, Refuse };
    Kind kind = Refuse;
    QString target; // Extract: the base name; Refuse: the reason
};

// What happens to one entry: its stored name and whether its attributes mark a symbolic link.
TZipEntryPlan plan_zip_entry(const QString& stored_name, bool symlink);

struct TZipScan {
    bool opened = false;
    QString error;       // why the archive could not be read
    QStringList refused; // one "!! " line per refused entry
    QStringList targets; // the base names the extraction writes, in entry order
};

// Opens the archive and plans every entry without writing anything.
TZipScan scan_zip(const QString& archive);

// Extracts every entry that is not refused into target_dir (with its trailing '/'); each
// refused entry is logged with a "!! " line. False with *error set when the archive cannot be
// read or an entry cannot be written (the entries before it stay extracted).
bool extract_zip(const QString& archive, const QString& target_dir,
                 const std::function<void(const QString&)>& log, QString* error);
