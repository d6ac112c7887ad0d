#pragma once
// Version of a program file. Every program of the system carries its four-part version,
// compiled in from the build, as a marker in its file; any other file reads as 0.0.0.0.

#include <QString>

struct TFileVersion {
    quint16 major = 0;
    quint16 minor = 0;
    quint16 release = 0;
    quint16 build = 0;
    QString toString() const; // "major.minor.release.build"
};

// The version compiled into the running program.
TFileVersion compiled_file_version();

// The version of the program file filename; all four parts 0 for a file without a version
// marker, a missing or unreadable file. Never throws.
void get_file_version(const QString& filename, quint16& major, quint16& minor, quint16& release,
                      quint16& build);
TFileVersion get_file_version(const QString& filename);
