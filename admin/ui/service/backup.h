#pragma once

#include <QString>

// "Backup erzeugen": copies the configuration databases ("*.mdb", through SQLite's online backup),
// the program files (regular executable files), the libraries ("*.so") and the settings files
// ("*.ini") lying directly in program_dir into a dated folder: backup_base + "yyyy-mm-dd/", or
// backup_base + "yyyy-mm-dd-hhmmss/" when that exists already. backup_base is a prefix: without a
// trailing "/" the dated folder lies beside it. Every step is written to the administration log.
// True only when the target folder was made and every file found was copied.
bool create_backup(const QString& program_dir, const QString& backup_base);
