#pragma once

#include <QString>

// The remote-maintenance program the station supplies: [fernwartung] programm, relative to the
// program directory unless absolute.
QString fernwartung_program(const QString& program_dir, const QString& programm);
// True when that file exists and may be executed (the start-up shows "Fernwartung" then).
bool fernwartung_available(const QString& program);
// Starts it detached, without arguments, in the program directory; logs "Fernwartung: starte [%s]",
// or "!! Fernwartung: [%s] nicht gestartet" with the reason. True when it started.
bool start_fernwartung(const QString& program, const QString& program_dir);
