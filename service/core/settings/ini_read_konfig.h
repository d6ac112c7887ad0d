#pragma once
// Fills the service's settings from konfig.ini.

#include "common/ini/ini_file.h"
#include "service/core/settings/service_settings.h"

#include <QStringList>

// Reads every key in its order into s, assigning each field as soon as its key has been read.
// program_dir is the program directory with its trailing '/'. A value that does not convert
// takes its default and adds one "!! " line to warnings (when given).
void ini_read_konfig(TServiceSettings& s, const IniFile& ini, const QString& program_dir,
                     QStringList* warnings = nullptr);

// Default of a vehicle-status flag fzg_0 .. fzg_f: passed on for 1, 2, 3, 4, 6, 7, 8 and A.
bool status_flag_default(int digit);
