#pragma once
// Names that come from outside (the update server's reply, the entries of an archive) and
// become files in the program directory.

#include <QString>

// Empty when name can stand as one file name in a directory: not empty, not "." or "..", no
// '/' and no control character. Otherwise the reason, for the log.
QString plain_file_name_problem(const QString& name);
