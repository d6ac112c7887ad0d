#pragma once
// One file of an update check: a local program file with its version, and what the update server
// offers for it. The alarm-API client, the updater and the administration program share it; each
// fills the members it needs and leaves the others as they are.

#include <QString>

struct TUpdateFile {
    QString FileName;    // local file name, without directory
    QString FileVersion; // local version "a.b.c.d"
    int Channel = 0;     // update channel sent with the alarm-API client's request
    bool local_missing = false;
    QString update_filename;    // reply member "filename": the local file the offer is for
    QString update_filepath;    // reply member "url": where the archive lies
    QString update_newfilename; // reply member "name": the archive's file name
    QString update_fileversion; // reply member "version"
    QString update_filehash;    // reply member "hash"
    bool update_downloaded = false;
    bool do_no_delete = false;
};
