/*
 * Runs one update cycle end to end: read_localfiles lists the program files, request_updatefiles
 * posts them and keeps the accepted offers in updatefileList, and run downloads each offer into
 * temp/. The alarm archive then goes through alarm_service_cycle, which stops the alarm service,
 * uninstalls, unpacks, reinstalls and restarts it. Every other archive is unpacked into the
 * program directory and deleted. The shared abort flag is polled between steps and handed to each
 * transfer, but it is not checked again once the alarm service has been stopped.
 */
#include "updater/upgrade_cycle.h"

#include "common/archive/zip_extract.h"
#include "common/http/curl_post.h"
#include "common/servicecontrol/unit_service.h"
#include "common/text/log_safe.h"
#include "common/update/file_download.h"
#include "common/update/local_files.h"
#include "common/update/update_reply.h"
#include "common/update/update_request.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QUrl>

namespace {

// Bound on one run of the alarm program's install or uninstall.
constexpr int kAlarmProgramLimitMs = 60000;

// Connect and read share one timeout: 5 s for the update request, 10 s for each download.
TBVHTTP_Settings http_settings(const TUpgradeSettings& s, int timeout_seconds) {
    TBVHTTP_Settings http;
    http.connecttimeout = timeout_seconds;
    http.readtimeout = timeout_seconds;
    http.proxy_server = s.proxy_server;
    http.proxy_port = s.proxy_port;
    http.proxy_username = s.proxy_username;
    http.proxy_password = s.proxy_password;
    return http;
}

} // namespace

// abort_ is held by reference, so the flag must outlive the cycle.
TUpgradeCycle::TUpgradeCycle(QString program_dir, TUpgradeSettings settings, TUpdateTiming timing, Log log,
                             const std::atomic<bool>& abort)
    : program_dir_(std::move(program_dir)), settings_(std::move(settings)), timing_(timing),
      log_(std::move(log)), abort_(abort) {}

bool TUpgradeCycle::run() {
    read_localfiles();
    if (!request_updatefiles())
        return false;

    for (TUpdateFile& f : updatefileList) {
        if (aborted())
            return false;
        log_(settings_.debug_modus
                 ? QStringLiteral("file: %1%2 [%3]")
                       .arg(log_safe(f.update_filepath), f.update_newfilename, log_safe(f.update_fileversion))
                 : QStringLiteral("file: %1 [%2]").arg(f.update_newfilename, log_safe(f.update_fileversion)));
        // The result stays on the entry; alarm_service_cycle refuses an archive whose download
        // failed.
        f.update_downloaded = filedownload(update_download_url(f), f.update_newfilename);
    }
    if (aborted())
        return false;

    // Walking backwards lets removeAt drop the current entry without shifting those still to
    // visit; only the offer's name is lower-cased, so "BVWins.ZIP" matches too.
    for (qsizetype i = updatefileList.size() - 1; i >= 0; --i) {
        const TUpdateFile& f = updatefileList[i];
        if (settings_.debug_modus)
            log_(QStringLiteral("UpdateFile.newfilename:") + f.update_newfilename);
        if (f.update_newfilename.toLower() == QLatin1String(alarm_archive)) {
            alarm_service_cycle(f);
            updatefileList.removeAt(i);
        }
    }

    for (qsizetype i = updatefileList.size() - 1; i >= 0; --i) {
        const QString archive = get_tempdir() + updatefileList[i].update_newfilename;
        // unpack's result is not checked; the archive is deleted either way.
        unpack(archive);
        delete_archive(archive);
    }

    // Empties updatefileList; in debug mode the highest index is logged first.
    for (qsizetype i = updatefileList.size() - 1; i >= 0; --i) {
        if (settings_.debug_modus)
            log_(QStringLiteral("lösche: %1").arg(i));
        updatefileList.removeAt(i);
    }
    return true;
}

void TUpgradeCycle::read_localfiles() {
    // The :: prefix calls the free function of that name rather than this member, which would
    // recurse.
    localfileList = ::read_localfiles(program_dir_);
    if (settings_.debug_modus)
        for (const TUpdateFile& f : std::as_const(localfileList))
            log_(QStringLiteral("name:%1 version:%2").arg(log_safe(f.FileName), f.FileVersion));
}

void TUpgradeCycle::log_proxy() {
    if (!settings_.proxy_server.isEmpty())
        log_(QStringLiteral("Proxy:[%1:%2]").arg(settings_.proxy_server).arg(settings_.proxy_port));
}

bool TUpgradeCycle::request_updatefiles() {
    log_proxy();
    const QByteArray body = update_request_body(localfileList);
    if (settings_.debug_modus)
        log_(log_safe(QString::fromUtf8(body)));
    const QString url = update_endpoint(settings_.traffic_url);
    const TCurlPostResult result = curl_post_json(url, body, http_settings(settings_, 5), ca_file_, abort_);
    if (!result.ok) {
        log_(QStringLiteral("!!! request_updatefiles [%1] %2").arg(log_safe(url), log_safe(result.error)));
        return false;
    }
    if (settings_.debug_modus)
        log_(QStringLiteral("response:") + log_safe(QString::fromUtf8(result.reply)));
    const bool plain_http = QUrl(url).scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
    const TUpdateReply reply = parse_update_reply(result.reply, plain_http);
    if (!reply.ok) {
        log_(QStringLiteral("!!! request_updatefiles [%1] Antwort ist kein JSON-Objekt").arg(log_safe(url)));
        return false;
    }
    for (const QString& line : reply.refused)
        log_(line);
    // Replaces offers from any earlier request; refused offers are only logged.
    updatefileList = reply.files;
    return true;
}

QString TUpgradeCycle::get_tempdir() const {
    const QString dir = program_dir_ + QStringLiteral("temp/");
    // mkpath runs on every call and isDir re-checks the result; an empty string means temp/ could
    // not be made.
    QDir().mkpath(dir);
    return QFileInfo(dir).isDir() ? dir : QString();
}

bool TUpgradeCycle::filedownload(const QString& url, const QString& name) {
    log_proxy();
    const QString tempdir = get_tempdir();
    const QString target = tempdir + name;
    const QString line = QStringLiteral("filedownload:[%1 =>  %2]").arg(log_safe(url), target);
    if (settings_.debug_modus)
        log_(line);
    // Without temp/ no transfer is tried and the result names the missing directory.
    const TDownloadResult result =
        tempdir.isEmpty() ? TDownloadResult{false, 0, QStringLiteral("%1temp/ fehlt").arg(program_dir_)}
                          : download_file(url, target, http_settings(settings_, 10), ca_file_, abort_);
    // The transfer line is logged on every failure, but on success only in debug mode.
    if (!result.ok) {
        log_(line);
        log_(QStringLiteral("Exception:") + log_safe(result.error));
    }
    return result.ok;
}

bool TUpgradeCycle::unpack(const QString& archive) {
    log_(QStringLiteral("unzip: ") + archive);
    log_(QStringLiteral("extrahiere..."));
    QString error;
    if (!extract_zip(archive, program_dir_, log_, &error)) {
        log_(QStringLiteral("!!! ") + log_safe(error));
        return false;
    }
    log_(QStringLiteral("beendet"));
    return true;
}

void TUpgradeCycle::delete_archive(const QString& archive) {
    log_(QStringLiteral("lösche: ") + archive);
    QFile::remove(archive);
}

void TUpgradeCycle::run_alarm_program(const QString& first, const QString& second) {
    const QString program = program_dir_ + QLatin1String(alarm_program);
    QProcess process;
    process.setWorkingDirectory(program_dir_);
    // All three streams go to the null device, so the program cannot wait on input and nothing is
    // piped back that would need reading.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, {first, second});
    const QString call = QStringLiteral("%1 %2 %3").arg(program, first, second);
    if (!process.waitForStarted(kAlarmProgramLimitMs)) {
        log_(QStringLiteral("!! %1: %2").arg(call, process.errorString()));
        return;
    }
    // Start and finish each wait up to 60 s; past the limit the process is killed and reaped with
    // QProcess's default wait, and the log shows 60000 / 1000 = 60 s.
    if (!process.waitForFinished(kAlarmProgramLimitMs)) {
        process.kill();
        process.waitForFinished();
        log_(QStringLiteral("!! %1: nach %2 s abgebrochen").arg(call).arg(kAlarmProgramLimitMs / 1000));
        return;
    }
    // A crash is reported like a non-zero exit code.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        log_(QStringLiteral("!! %1: Exit-Code %2").arg(call).arg(process.exitCode()));
}

void TUpgradeCycle::alarm_service_cycle(const TUpdateFile& entry) {
    const QString service = QLatin1String(alarm_service);
    const QString archive = get_tempdir() + entry.update_newfilename;

    // The archive is checked before the service is touched: what cannot be unpacked never stops it.
    if (!entry.update_downloaded || !QFileInfo(archive).isFile()) {
        log_(QStringLiteral("!!! %1 nicht geladen, Dienst bleibt unverändert").arg(archive));
        delete_archive(archive);
        return;
    }
    // Every entry is scanned before the service is touched; one refused entry or an archive that
    // does not open leaves the service as it is.
    const TZipScan scan = scan_zip(archive);
    for (const QString& line : scan.refused)
        log_(line);
    if (!scan.opened || !scan.refused.isEmpty()) {
        log_(QStringLiteral("!!! %1 unbrauchbar, Dienst bleibt unverändert%2")
                 .arg(archive, scan.opened ? QString() : QStringLiteral(" [%1]").arg(log_safe(scan.error))));
        delete_archive(archive);
        return;
    }

    // A service that is not running is not updated, and the archive stays in temp/.
    if (!service_running(QString(), service)) {
        log_(QStringLiteral("Dienst läuft NICHT"));
        return;
    }
    // The last abort check of the cycle.
    if (aborted())
        return;
    log_(QStringLiteral("BVWins.exe Dienst läuft, stoppe..."));
    // From here on the cycle runs to its end: the alarm service must not stay stopped.
    service_stop(QString(), service);
    // The wait scales with the hour: with hour_ms 3600, scaled(15000) gives 15 ms.
    QThread::msleep(static_cast<unsigned long>(timing_.scaled(15000)));
    // If the service still runs, nothing is uninstalled or unpacked and the archive stays in
    // temp/.
    if (service_running(QString(), service)) {
        log_(QStringLiteral("!! BVWins.exe Dienst nicht gestoppt, Update von %1 unterbleibt").arg(archive));
        return;
    }
    log_(QStringLiteral("BVWins.exe Dienst gestoppt, deinstalliere..."));
    run_alarm_program(QStringLiteral("/uninstall"), QStringLiteral("/silent"));

    // Unpacking happens between uninstall and install while the service is stopped; a failed
    // unpack or program run is logged and the steps go on.
    unpack(archive);
    delete_archive(archive);

    log_(QStringLiteral("installiere"));
    run_alarm_program(QStringLiteral("/install"), QStringLiteral("/silent"));

    log_(QStringLiteral("Dienst starten..."));
    service_start(QString(), service);
    // The status check comes a scaled 5 s after the start request; a service still starting then
    // is reported as not started.
    QThread::msleep(static_cast<unsigned long>(timing_.scaled(5000)));
    log_(service_running(QString(), service) ? QStringLiteral("Dienst läuft. OK.")
                                             : QStringLiteral("!!! Fehler, Dienst nicht gestartet!"));
}
