/*
 * Moves TAdminSettings to and from konfig.ini. read builds one TKonfigReader and passes it to
 * every record in turn. write passes a TIniEditor to the records it writes. out_of_range reuses
 * write on a blank editor to check the numbers it would produce.
 */
#include "admin/ui/settings/admin_settings.h"

#include "common/ini/ini_file.h"
#include "common/settings/konfig_reader.h"
#include "common/settings/konfig_writer.h"

void TAdminSettings::read(const IniFile& ini, const QString& program_dir, QStringList* warnings) {
    // The single reader carries the program identity, the program directory and the warnings list
    // for every record read below.
    const TKonfigReader r(ini, TKonfigProgram::Admin, program_dir, warnings);
    db.read(r);
    logging.read(r);
    debug.read(r);
    r.read(konfig_key("backup", "dir"), backup_dir);
    r.read(konfig_key("fernwartung", "programm"), fernwartung_programm);
    update.read(r);
    httpserver.read(r);
    traffic.read(r);
    alarm.read(r);
    expressalarm.read(r);
    proxy.read(r);
    fms32.read(r, "fms32");
    monitord.read(r, "monitord");
    poc32.read(r);
    tetra.read(r);
    r.read(konfig_key("cult", "show"), cult_show);
    // Instances are numbered from 1 in the keys, so cult[0] reads instance 1 and cult[2] reads
    // instance 3; the same holds for melderip and lardis.
    for (int n = 1; n <= int(cult.size()); ++n)
        cult[n - 1].read(r, n);
    qualify.read(r);
    iow.read(r, "iow");
    eventqualify.read(r, "eventqualify");
    telnet.read(r);
    ipc.read(r);
    httptrigger.read(r);
    filter.read(r, "filter");
    delay.read(r, "delay");
    soundcards.read(r);
    websocket.read(r);
    timer.read(r, "timer");
    pocsag.read(r);
    gsm.read(r);
    rts.read(r);
    melder.read(r);
    for (int n = 1; n <= int(melderip.size()); ++n)
        melderip[n - 1].read(r, n);
    r.read(konfig_key("battery", "show"), battery_show);
    for (int n = 1; n <= int(lardis.size()); ++n)
        lardis[n - 1].read(r, n);
    tetracontrol.read(r);
    multicast.read(r);
    texterkennung.read(r, "texterkennung");
    message_proxy_monitord.read(r);
    mqtt.read(r);
}

// Ten members are read but never written here: db, logging, debug, backup_dir,
// fernwartung_programm, proxy, cult_show, ipc, filter and battery_show.
void TAdminSettings::write(TIniEditor& ini) const {
    update.write(ini);
    traffic.write(ini);
    alarm.write(ini);
    expressalarm.write(ini);
    httpserver.write(ini);
    fms32.write(ini, "fms32");
    monitord.write(ini, "monitord");
    poc32.write(ini);
    tetra.write(ini);
    for (int n = 1; n <= int(cult.size()); ++n)
        cult[n - 1].write(ini, n);
    qualify.write(ini);
    iow.write(ini, "iow");
    eventqualify.write(ini, "eventqualify");
    telnet.write(ini);
    httptrigger.write(ini);
    soundcards.write(ini);
    websocket.write(ini);
    timer.write(ini, "timer");
    texterkennung.write(ini, "texterkennung");
    delay.write(ini, "delay");
    pocsag.write(ini);
    gsm.write(ini);
    rts.write(ini);
    melder.write(ini);
    for (int n = 1; n <= int(melderip.size()); ++n)
        melderip[n - 1].write(ini, n);
    for (int n = 1; n <= int(lardis.size()); ++n)
        lardis[n - 1].write(ini, n);
    tetracontrol.write(ini);
    multicast.write(ini);
    message_proxy_monitord.write(ini);
    mqtt.write(ini);
}

QStringList TAdminSettings::out_of_range() const {
    // Writing into an empty editor limits the check to the keys write() sets; the text is parsed
    // back into an IniFile for konfig_out_of_range.
    TIniEditor written;
    write(written);
    return konfig_out_of_range(IniFile::fromText(written.text()));
}
