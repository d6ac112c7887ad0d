#include "service/core/settings/ini_read_konfig.h"

#include "common/settings/konfig_reader.h"

namespace {

consteval const TKonfigKey& k(std::string_view section, std::string_view key) {
    return konfig_key(section, key);
}

} // namespace

void TFmsSettings::read(const TKonfigReader& r) {
    for (int i = 0; i < int(status_fzg.size()); ++i)
        r.read(k("fms", "fzg_{x}"), status_fzg[i], 1, i);
    r.read(k("fms", "autolearn"), autolearn);
    r.read(k("fms", "status_autoupdate"), status_autoupdate);
}

void TFolderWatchSettings::read(const TKonfigReader& r) {
    r.read(k("folderwatch", "aktiv"), aktiv);
    r.read(k("folderwatch", "backup"), backup);
    r.read(k("folderwatch", "dir"), dir);
    r.read(k("folderwatch", "backupdir"), backupdir);
}

void TWartungSettings::read(const TKonfigReader& r) {
    r.read(k("wartung", "intervall"), intervall);
    r.read(k("wartung", "logfile_check_intervall"), logfile_check_intervall);
    r.read(k("wartung", "alarmdata_ttl"), alarmdata_ttl);
}

void TDecoderCheckSettings::read(const TKonfigReader& r) {
    r.read(k("decodercheck", "aktiv"), aktiv);
    r.read(k("decodercheck", "devicenumber"), devicenumber);
    r.read(k("decodercheck", "sound_file"), sound_file);
    r.read(k("decodercheck", "max_no_signal_seconds"), max_no_signal_seconds);
    r.read(k("decodercheck", "min_between_playsound_seconds"), min_between_playsound_seconds);
    r.read(k("decodercheck", "max_waiting_signal_after_sound"), max_waiting_signal_after_sound);
    r.read(k("decodercheck", "reboot_system"), reboot_system);
}

bool status_flag_default(int digit) {
    return konfig_default(k("fms", "fzg_{x}"), TKonfigProgram::Service, 1, digit) == QStringLiteral("1");
}

void ini_read_konfig(TServiceSettings& s, const IniFile& ini, const QString& program_dir,
                     QStringList* warnings) {
    const TKonfigReader r(ini, TKonfigProgram::Service, program_dir, warnings);
    // The order of the sections is the reading order of the file.
    s.db.read(r);
    s.logging.read(r);
    s.update.read(r);
    s.httpserver.read(r);
    s.traffic.read(r);
    s.alarm.read(r);
    s.proxy.read(r);
    s.fms32.read(r, "fms32");
    s.monitord.read(r, "monitord");
    s.poc32.read(r);
    for (int n = 1; n <= int(s.cult.size()); ++n)
        s.cult[n - 1].read(r, n);
    s.tetra.read(r);
    s.expressalarm.read(r);
    s.qualify.read(r);
    s.eventqualify.read(r, "eventqualify");
    s.iow.read(r, "iow");
    s.telnet.read(r);
    s.ipc.read(r);
    s.gsm.read(r);
    s.pocsag.read(r);
    s.fms.read(r);
    s.filter.read(r, "filter");
    s.melder.read(r);
    for (int n = 1; n <= int(s.melderip.size()); ++n)
        s.melderip[n - 1].read(r, n);
    for (int n = 1; n <= int(s.lardis.size()); ++n)
        s.lardis[n - 1].read(r, n);
    s.tetracontrol.read(r);
    s.mqtt.read(r);
    s.multicast.read(r);
    s.httptrigger.read(r);
    s.folderwatch.read(r);
    s.wartung.read(r);
    s.soundcards.read(r);
    s.websocket.read(r);
    s.timer.read(r, "timer");
    s.texterkennung.read(r, "texterkennung");
    s.rts.read(r);
    s.decodercheck.read(r);
    s.send_error_reports.read(r, "send_error_reports");
    s.message_proxy_monitord.read(r);
    s.wus_check.read(r, "wus_check");
    s.debug.read(r);
}
