#pragma once
// One file of an update cycle: a local program file with its version, or an archive that the
// update server offers.

#include <QString>

namespace unit_updater {

struct TUpdateFile {
    QString filename;    // local file name, without directory
    QString filepath;    // reply member "url": where the archive lies
    QString newfilename; // reply member "name": the archive's file name
    QString fileversion; // local version "a.b.c.d", or the reply member "version"
    bool downloaded = false;
};

} // namespace unit_updater
