/*
 * Fills TUpgradeSettings from konfig.ini, reading each field by section and key through
 * TKonfigReader, which adds its conversion warnings to warnings.
 */
#include "updater/upgrade_settings.h"

#include "common/ini/ini_file.h"
#include "common/settings/konfig_reader.h"

TUpgradeSettings read_upgrade_settings(const QString& program_dir, QStringList* warnings) {
    // The path is joined without a separator, so program_dir must end with '/'.
    const IniFile ini = IniFile::fromFile(program_dir + QStringLiteral("konfig.ini"));
    const TKonfigReader r(ini, TKonfigProgram::Updater, program_dir, warnings);
    TUpgradeSettings s;
    s.logging_dir = r.text(konfig_key("logging", "dir"));
    s.debug_modus = r.boolean(konfig_key("debug", "modus"));
    s.debug_level = r.integer(konfig_key("debug", "level"));
    s.autoupdate_aktiv = r.boolean(konfig_key("update", "aktiv"));
    s.autoupdate_intervall = r.integer(konfig_key("update", "intervall"));
    s.proxy_server = r.text(konfig_key("proxy", "server"));
    s.proxy_port = r.integer(konfig_key("proxy", "port"));
    s.proxy_username = r.text(konfig_key("proxy", "username"));
    s.proxy_password = r.text(konfig_key("proxy", "password"));
    s.traffic_url = r.text(konfig_key("traffic", "url"));
    return s;
}
