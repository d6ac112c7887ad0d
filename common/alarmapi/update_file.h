#pragma once
// One program file of an update request, and of the download list filled from its reply.

#include <QString>

struct TUpdateFile {
    QString FileName;
    QString FileVersion;
    int Channel = 0;
    bool local_missing = false;
    QString update_filename;
    QString update_filepath;
    QString update_newfilename;
    QString update_fileversion;
    bool update_downloaded = false;
    bool do_no_delete = false;
};
