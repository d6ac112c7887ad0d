#pragma once
// The program files that an update request reports.

#include "common/update/update_file.h"

#include <QList>

// The non-empty regular files directly in dir (with its trailing '/') that are executable, then
// those whose name ends in ".so", each group in name order, with their versions. Symbolic links,
// directories and hidden files are left out; a library counts among the libraries only.
QList<TUpdateFile> read_localfiles(const QString& dir);
