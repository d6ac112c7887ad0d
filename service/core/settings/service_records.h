#pragma once
// Settings records of the sections that only the alarm service reads.

#include <QString>
#include <array>

class TKonfigReader;

// [fms]
struct TFmsSettings {
    std::array<bool, 16> status_fzg{}; // fzg_0 .. fzg_f
    bool autolearn = false;
    bool status_autoupdate = false;

    void read(const TKonfigReader& r);
};

// [folderwatch]
struct TFolderWatchSettings {
    bool aktiv = false;
    bool backup = false;
    QString dir;
    QString backupdir;

    void read(const TKonfigReader& r);
};

// [wartung]
struct TWartungSettings {
    int intervall = 0;
    int logfile_check_intervall = 0; // hours
    int alarmdata_ttl = 0;           // seconds

    void read(const TKonfigReader& r);
};

// [decodercheck]
struct TDecoderCheckSettings {
    bool aktiv = false;
    int devicenumber = 0; // audio output device
    QString sound_file;
    int max_no_signal_seconds = 0;
    int min_between_playsound_seconds = 0;
    int max_waiting_signal_after_sound = 0;
    bool reboot_system = false;

    void read(const TKonfigReader& r);
};
