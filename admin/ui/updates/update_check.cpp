/*
 * Finds, fetches and installs updates for the program files listed in a tree of local versions. A
 * background check (update_check) hands the local file list to a request object that runs in its
 * own thread and reports the offered count through update_check_finished; the manual check
 * (btn_update_checkClick) instead posts a JSON request through post_ in a worker, merges the
 * reply's offers into updatefileList and queues them in downloadfileList. mark_update_rows then
 * flags the rows whose offered version text differs. After the user agrees, download_all fetches
 * each queued archive into temp/ and unpacks it into the program directory, stopping and
 * restarting the matching service around it; if the administration archive is offered,
 * start_self_update hands over to BVUpdater and ends the process instead. updatefileList,
 * downloadfileList and the two availability flags are shared by these steps and are set afresh by
 * each check.
 */
#include "admin/ui/updates/update_check.h"

#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/admin_helpers.h"
#include "admin/ui/base/download_splash.h"
#include "admin/ui/base/message_box.h"
#include "admin/ui/base/run_in_worker.h"
#include "admin/ui/base/shared_boxes.h"
#include "admin/ui/settings/admin_settings.h"
#include "common/adminlog/writelogdir.h"
#include "common/alarmapi/bvhttp_reply.h"
#include "common/alarmapi/bvhttp_request_json.h"
#include "common/alarmapi/bvhttp_request_object.h"
#include "common/archive/zip_extract.h"
#include "common/http/bvhttp_settings.h"
#include "common/platform/file_version.h"
#include "common/servicecontrol/unit_service.h"
#include "common/update/file_download.h"
#include "common/update/local_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// An offer with this name sends the manual check to start_self_update, and do_extract_filelist
// never unpacks it.
const QString kAdminArchive = QStringLiteral("bvwinsadmin.zip");
// start_self_update downloads and unpacks this archive before launching BVUpdater, so the launch
// can use the updater just fetched.
const QString kUpdaterArchive = QStringLiteral("bvupdater.zip");
// This service is stopped before bvupgrade.zip is unpacked and is restarted only if it was running
// before.
const QString kUpgradeService = QStringLiteral("BVWinUpgradeService");

// qEnvironmentVariable gives an empty string when the variable is unset; download_file gets the
// value unchanged either way.
QString ca_file() {
    return qEnvironmentVariable("BVWINS_CA_FILE");
}

// An offered hash that is a hex digest of a known length (MD5, SHA-1, SHA-256, SHA-512) must be
// the digest of the file fetched; any other hash only names the download.
bool digest_matches(const QString& path, const QString& hash) {
    // The pattern is static so it is compiled once for all calls; it accepts hex digits of either
    // case only.
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]+$"));
    static const std::pair<qsizetype, QCryptographicHash::Algorithm> kinds[] = {
        {32, QCryptographicHash::Md5},
        {40, QCryptographicHash::Sha1},
        {64, QCryptographicHash::Sha256},
        {128, QCryptographicHash::Sha512}};
    // Any hash containing a non-hex character passes unchecked. download() still uses such a hash
    // as the end of the source URL.
    if (!hex.match(hash).hasMatch())
        return true;
    // The kind is chosen by length alone. A 64-digit hash is checked as SHA-256; a 30-digit hex
    // hash matches no kind and passes unchecked.
    const auto kind = std::find_if(std::begin(kinds), std::end(kinds),
                                   [&](const auto& k) { return k.first == hash.size(); });
    if (kind == std::end(kinds))
        return true;
    QCryptographicHash digest(kind->second);
    QFile file(path);
    // A file that cannot be opened or read counts as a mismatch, so download() removes it and
    // reports failure.
    if (!file.open(QIODevice::ReadOnly) || !digest.addData(&file))
        return false;
    // toHex yields lowercase digits, so the comparison ignores case to accept offered digests in
    // uppercase.
    return QString::fromLatin1(digest.result().toHex()).compare(hash, Qt::CaseInsensitive) == 0;
}

} // namespace

TUpdateCheck::TUpdateCheck(TAdminContext& context, TApiPost post, QTreeWidget* lv_update,
                           QLabel* statbar_panel0, QObject* parent)
    : QObject(parent), context_(context), post_(std::move(post)), lv_update_(lv_update),
      statbar_panel0_(statbar_panel0) {}

// bv_httpthread_ is nulled when its own end event arrives, so only a check still under way is
// deleted here.
TUpdateCheck::~TUpdateCheck() {
    delete bv_httpthread_.data();
}

void TUpdateCheck::log(const QString& line) const {
    writelogdir(line);
}

// Names are appended to program_dir() with no separator everywhere in this class, so the directory
// is expected to end with one.
QString TUpdateCheck::temp_dir() const {
    return context_.program_dir() + QStringLiteral("temp/");
}

// With no traffic URL configured, the fallback is the first built-in host over https. That scheme
// in turn makes request_updatefiles refuse offers that are not https.
QString TUpdateCheck::api_url() const {
    const QString url = context_.settings().traffic.url;
    return url.isEmpty() ? bvhttp_api_url(QStringLiteral("https"), bvhttp_builtin_host(0)) : url;
}

// Unlike api_url, the URL is copied as configured, even when empty. SSL is always on; the
// background check and every download use these settings.
TBVHTTP_Settings TUpdateCheck::client_settings() const {
    const TAdminSettings& s = context_.settings();
    TBVHTTP_Settings settings;
    settings.url = s.traffic.url;
    settings.use_ssl = true;
    settings.proxy_server = s.proxy.server;
    settings.proxy_port = s.proxy.port;
    settings.proxy_username = s.proxy.username;
    settings.proxy_password = s.proxy.password;
    settings.debug_level = s.debug.level;
    settings.variant = TBVHTTP_Variant::Admin;
    return settings;
}

// ---- version list --------------------------------------------------------------------------

void TUpdateCheck::read_versions() {
    if (!lv_update_)
        return;
    // The tree is rebuilt from scratch, so every row starts at state 0 with no icon, and any
    // earlier marks are lost.
    lv_update_->clear();
    const QString dir = context_.program_dir();
    const auto add = [&](const QString& name) {
        auto* row = new QTreeWidgetItem(lv_update_, {name, get_file_version(dir + name).toString()});
        row->setData(0, kStateRole, 0);
    };
    // These three rows are always listed, with whatever version get_file_version gives for their
    // path. The two below are listed only if their file exists.
    for (const char* name : {"BVWinS", "BVWinsAdmin", "BVUpgrade"})
        add(QLatin1String(name));
    for (const char* name : {"BVTrigger", "BVUpdater"})
        if (QFileInfo::exists(dir + QLatin1String(name)))
            add(QLatin1String(name));
    // The flag is recomputed on every call, so it follows the file appearing or disappearing.
    bvmonitord_available = QFileInfo::exists(dir + QStringLiteral("BVmonitord"));
    if (bvmonitord_available)
        add(QStringLiteral("BVmonitord"));
}

void TUpdateCheck::mark_update_rows() {
    if (!lv_update_)
        return;
    const QIcon current = lv_update_->style()->standardIcon(QStyle::SP_DialogApplyButton);
    const QIcon offered = lv_update_->style()->standardIcon(QStyle::SP_ArrowUp);
    for (int i = 0; i < lv_update_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lv_update_->topLevelItem(i);
        int state = 0;
        // Each row is matched by name, ignoring case, to the first local entry that carries an
        // offered version.
        for (const TUpdateFile& file : std::as_const(updatefileList)) {
            if (file.FileName.compare(row->text(0), Qt::CaseInsensitive) != 0 ||
                file.update_fileversion.isEmpty())
                continue;
            // The versions are compared as text, not in order, so any difference marks the row,
            // even an offered version that is lower.
            if (row->text(1) != file.update_fileversion) {
                state = 1;
                // This flag is only ever set here, never cleared, so btn_update_checkClick resets
                // it before each check.
                update_available = true;
            }
            break;
        }
        row->setData(0, kStateRole, state);
        row->setIcon(0, state ? offered : current);
    }
}

// A negative count leaves the text alone. Zero clears it; for example, 3 shows " Updates verfügbar
// (3)".
void TUpdateCheck::show_update_count(int count) {
    if (!statbar_panel0_ || count < 0)
        return;
    statbar_panel0_->setText(count == 0 ? QString() : QStringLiteral(" Updates verfügbar (%1)").arg(count));
}

// ---- local files -----------------------------------------------------------------------------

void TUpdateCheck::read_localfiles() {
    updatefileList = ::read_localfiles(context_.program_dir());
    // With debug level 1 or higher, each local name and version is logged.
    if (context_.settings().debug.level > 0)
        for (const TUpdateFile& file : std::as_const(updatefileList))
            log(QStringLiteral("name:") + file.FileName + QStringLiteral(" version:") + file.FileVersion);
}

bool TUpdateCheck::updatefile_exists(const QString& name) const {
    for (const TUpdateFile& file : updatefileList)
        if (file.FileName.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The local list is read again first, so entries merged from an earlier reply are dropped.
void TUpdateCheck::add_missing_files() {
    read_localfiles();
    if (!updatefile_exists(QStringLiteral("BVUpdater"))) {
        TUpdateFile missing;
        missing.FileName = QStringLiteral("BVUpdater");
        missing.FileVersion = QStringLiteral("0.0.0.0");
        updatefileList.append(missing);
    }
}

// ---- background check ------------------------------------------------------------------------

void TUpdateCheck::update_check() {
    try {
        // Both lists are emptied, so offers from an earlier manual check no longer count as
        // pending downloads.
        updatefileList.clear();
        downloadfileList.clear();
        read_localfiles();
        // A check still under way ends; its end event still comes.
        if (bv_httpthread_)
            bv_httpthread_->terminate();
        const TBVHTTP_Settings settings = client_settings();
        // The client is parented to this object, and bv_httpthread_ tracks it until its end event
        // arrives.
        auto* client = new TBVHTTP_RequestObject(settings, this);
        bv_httpthread_ = client;
        client->data.Faction = apiUpdate;
        // Runs in the client's thread: the administration log takes lines from any thread.
        client->events.Logging = [](const QString& line) {
            writelogdir(QStringLiteral("Update: %1").arg(line));
        };
        // Each local file goes out with its installed version and the configured update channel.
        for (const TUpdateFile& file : std::as_const(updatefileList))
            client->lists.insertUpdateFile(file.FileName, file.FileVersion,
                                           context_.settings().update.channel);
        if (!settings.proxy_server.isEmpty())
            log(QStringLiteral("Proxy:[%1:%2]").arg(settings.proxy_server).arg(settings.proxy_port));
        connect(client, &TBVHTTP_RequestObject::OnTerminate, this,
                [this, client] { update_check_BVHTTPThreadOnTerminate(*client); });
        client->SetFreeOnTerminate(true);
        client->start();
    } catch (const std::exception& e) {
        log(QStringLiteral("!! update_check:[%1]").arg(QString::fromLocal8Bit(e.what())));
    }
}

void TUpdateCheck::update_check_BVHTTPThreadOnTerminate(const TBVHTTP_RequestObject& client) {
    int count = 0;
    try {
        // The count is the length of the client's download list; it stays 0 if reading it throws,
        // and that 0 is still emitted.
        count = int(client.lists.downloadList().size());
        show_update_count(count);
    } catch (const std::exception& e) {
        log(QStringLiteral("!! update_check_BVHTTPThreadOnTerminate:[%1]")
                .arg(QString::fromLocal8Bit(e.what())));
    }
    // A check ended by terminate() may report after a new one started. Comparing pointers keeps
    // that late event from dropping the newer client.
    if (bv_httpthread_ == &client)
        bv_httpthread_ = nullptr;
    emit update_check_finished(count);
}

// ---- manual check ----------------------------------------------------------------------------

bool TUpdateCheck::request_updatefiles() {
    const int debug = context_.settings().debug.level;
    TBVHTTP_QueueObject request;
    request.Faction = apiUpdate;
    TBVHTTP_Attachments attachments;
    // Each entry is taken by value, so the channel is set on the copy sent and never on
    // updatefileList.
    for (TUpdateFile file : std::as_const(updatefileList)) {
        file.Channel = context_.settings().update.channel;
        attachments.update_files.append(file);
    }
    // The members of each "files" entry go out as "version", "filename", "channel".
    const QByteArray body = request_body_text(
        build_request_json(request, attachments, [this](const QString& line) { log(line); }));
    if (debug > 1)
        log(QStringLiteral("JSON [%1]").arg(QString::fromUtf8(body)));

    const QString url = api_url();
    TApiPostResult reply;
    // The POST runs off the UI thread; the lambda's result tells run_in_worker whether it
    // succeeded.
    run_in_worker([&] {
        reply = post_(url, body);
        return reply.ok;
    });
    // An error status's body is read like any other reply. No reply, a reply broken off and an
    // error status without a body are a failed check, never "Sie nutzen bereits die aktuelle
    // Version!".
    const bool transfer_failed = !reply.ok && reply.status < 400;
    if (transfer_failed || (!reply.ok && reply.body.isEmpty())) {
        if (reply.status == 0)
            log(QStringLiteral("!! NetHTTP, kein Ergebnis"));
        log(QStringLiteral("!!! request_updatefiles Fehler:[%1]").arg(reply.error));
        return false;
    }
    if (debug > 1)
        log(QStringLiteral("repsonse [%1]").arg(QString::fromUtf8(reply.body)));

    // The flag is cleared before parsing so it reflects only this reply's offers.
    bvwinsadmin_update_available = false;
    QList<TUpdateFile> offers;
    TBVHTTP_ReplyContext reply_context;
    // The reader gets updatefileList as well as the list of offers, so it can fill both.
    reply_context.update_files = &updatefileList;
    reply_context.download_list = &offers;
    TBVHTTP_Events events;
    events.Logging = [this](const QString& line) { log(line); };
    read_bvhttp_reply(QString::fromUtf8(reply.body), reply_context, events);

    // If the request went over https, any offer whose path has another scheme, compared in
    // lowercase, is logged and skipped, and never downloaded.
    const bool https_request = QUrl(url).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    for (const TUpdateFile& offer : std::as_const(offers)) {
        if (https_request && QUrl(offer.update_filepath).scheme().toLower() != QLatin1String("https")) {
            log(QStringLiteral("!! Update-Datei abgelehnt [%1%2]: http nach einer https-Anfrage")
                    .arg(offer.update_filepath, offer.update_newfilename));
            continue;
        }
        // The offer is copied into the first local entry with that name, ignoring case, so
        // mark_update_rows can compare versions. An offer with no local entry is still queued
        // below.
        for (TUpdateFile& file : updatefileList) {
            if (file.FileName.compare(offer.FileName, Qt::CaseInsensitive) != 0)
                continue;
            file.update_fileversion = offer.update_fileversion;
            file.update_filepath = offer.update_filepath;
            file.update_newfilename = offer.update_newfilename;
            file.update_filehash = offer.update_filehash;
            break;
        }
        // The download entry keeps only path, name and hash; update_downloaded is filled in later
        // by download_all or start_self_update.
        TUpdateFile download;
        download.update_filepath = offer.update_filepath;
        download.update_newfilename = offer.update_newfilename;
        download.update_filehash = offer.update_filehash;
        downloadfileList.append(download);
        if (offer.update_newfilename == kAdminArchive)
            bvwinsadmin_update_available = true;
    }
    return true;
}

void TUpdateCheck::btn_update_checkClick(QPushButton* button) {
    // The button is disabled for the whole check, downloads and installs included, and enabled
    // again at the end.
    if (button)
        button->setEnabled(false);
    update_available = false;
    downloadfileList.clear();
    // The local list is read again so this check starts from what is installed now, with BVUpdater
    // present in it.
    add_missing_files();
    QWidget* parent = context_.dialog_parent();
    QStringList not_installed;
    if (!request_updatefiles()) {
        show_message_box(parent, TBoxKind::Error,
                         QStringLiteral("Bei der Überprüfung ist ein Fehler aufgetreten!"));
    } else {
        // update_available becomes true only for an offer whose name matches a row in the tree.
        mark_update_rows();
        if (!update_available) {
            show_message_box(parent, TBoxKind::Information,
                             QStringLiteral("Sie nutzen bereits die aktuelle Version!"));
        } else if (ask_question(parent, TBoxKind::Information,
                                QStringLiteral("Es stehen Updates zur Verfügung!") + kLineBreak +
                                    QStringLiteral("Möchten Sie diese nun installieren?"))) {
            // start_self_update ends the process and never returns, so nothing after this branch
            // runs on that path.
            if (bvwinsadmin_update_available) {
                show_message_box(
                    parent, TBoxKind::Information,
                    QStringLiteral("Bitte starten Sie das Update erneut nach der Programm-Aktualisierung!") +
                        kLineBreak + QStringLiteral("Klicken Sie nun auf OK..."));
                start_self_update();
            } else {
                not_installed = download_all();
            }
        }
    }
    if (!not_installed.isEmpty())
        show_message_box(
            parent, TBoxKind::Error,
            QStringLiteral("Nicht alle Updates konnten geladen werden!") + kLineBreak +
                QStringLiteral("Nicht installiert: %1").arg(not_installed.join(QStringLiteral(", "))));
    // The tree is re-read because files were replaced; the rows come back unmarked.
    read_versions();
    // What could not be fetched is still on offer.
    show_update_count(int(not_installed.size()));
    if (button)
        button->setEnabled(true);
}

// ---- downloads -------------------------------------------------------------------------------

bool TUpdateCheck::download(const QString& url, const QString& name, const QString& hash) {
    // Logged only at debug level 2 or higher.
    if (context_.settings().debug.level > 1)
        log(QStringLiteral("download [%1] [%2] [%3]").arg(url, name, hash));
    const QString temp = temp_dir();
    if (!QFileInfo(temp).isDir()) {
        log(QStringLiteral("erzeuge temp-Verzeichnis [%1]").arg(temp));
        // A failure of mkpath is not checked here; the download then fails and its error is
        // logged.
        QDir().mkpath(temp);
    }
    // An older file of that name goes first, so that nothing of an earlier run can be taken for
    // this download. The new one is written beside it and renamed only once it arrived whole.
    const QString target = temp + name;
    if (QFileInfo::exists(target)) {
        log(QStringLiteral("Datei vorhanden, lösche vor Download: [%1]").arg(target));
        if (!QFile::remove(target))
            log(QStringLiteral("Fehler beim Löschen von: [%1]").arg(target));
    }
    // With a hash, the file is fetched under the hash and stored under the name. Path P, name N
    // and hash H fetch P+H into temp/N; with no hash, P+N is fetched.
    const QString source = hash.isEmpty() ? url + name : url + hash;
    const TBVHTTP_Settings settings = client_settings();
    TDownloadResult result;
    run_in_worker([&] {
        // The flag is const and false, so this download cannot be aborted once started.
        const std::atomic<bool> no_abort = false;
        result = download_file(source, target, settings, ca_file(), no_abort);
        return result.ok;
    });
    // The digest is checked only after a complete transfer; a mismatch turns the result into a
    // failure that keeps the transfer's status.
    if (result.ok && !digest_matches(target, hash))
        result = {false, result.status, QStringLiteral("Prüfsumme passt nicht zu [%1]").arg(hash)};
    if (!result.ok) {
        log(QStringLiteral("!!! Error: [%1]").arg(result.error));
        // Whatever arrived is deleted, so do_extract_filelist never finds a rejected file under
        // that name.
        if (QFileInfo(target).isFile())
            QFile::remove(target);
        return false;
    }
    return true;
}

QStringList TUpdateCheck::download_all() {
    // The splash is owned here and destroyed on return. frm_downloadsplash_ lends it to
    // do_extract_filelist and is cleared before the return.
    auto splash = std::make_unique<TFormDownloadSplash>(context_.dialog_parent());
    frm_downloadsplash_ = splash.get();
    splash->show();
    splash->update_master(10, QStringLiteral("Gesamtfortschritt"));
    const int n = int(downloadfileList.size());
    QStringList failed;
    for (int i = 1; i <= n; ++i) {
        const TUpdateFile entry = downloadfileList[i - 1];
        // i / n is integer division, so the value is 0 until the last file, then 1: with n = 3 it
        // is 0, 0, 1. With an empty list the loop body never runs.
        splash->update_detail(i / n, QStringLiteral("Datei %1 von %2 wird heruntergeladen.").arg(i).arg(n));
        if (context_.settings().debug.level > 1)
            log(QStringLiteral("lade:[%1]von[%2]=>[%3][%4]")
                    .arg(i)
                    .arg(n)
                    .arg(entry.update_filepath, entry.update_newfilename));
        // The result is stored on each entry; do_extract_filelist uses it to skip files that did
        // not arrive whole.
        downloadfileList[i - 1].update_downloaded =
            download(entry.update_filepath, entry.update_newfilename, entry.update_filehash);
        if (!downloadfileList[i - 1].update_downloaded)
            failed << entry.update_newfilename;
    }
    splash->update_detail(50, QStringLiteral("Extrahieren..."));
    // Extraction runs only after every download was attempted, so services are stopped once per
    // archive, after all transfers.
    do_extract_filelist();
    frm_downloadsplash_ = nullptr;
    return failed;
}

// ---- install ---------------------------------------------------------------------------------

namespace {

// A service's archive is unpacked only when it can be read and holds no refused entry; anything
// else is logged and deleted before any service is touched.
bool archive_ready(const QString& path) {
    if (!QFileInfo::exists(path)) {
        writelogdir(QStringLiteral("!! unzip: Datei nicht vorhanden:[%1]").arg(path));
        return false;
    }
    // The archive is scanned before any service is stopped, so a rejected archive leaves every
    // service untouched.
    const TZipScan scan = scan_zip(path);
    if (scan.opened && scan.refused.isEmpty())
        return true;
    if (!scan.opened)
        writelogdir(QStringLiteral("!!! Error unzip:[%1]").arg(scan.error));
    for (const QString& line : scan.refused)
        writelogdir(line);
    writelogdir(QStringLiteral("!! Archiv abgelehnt, kein Dienst angehalten, lösche:[%1]").arg(path));
    QFile::remove(path);
    return false;
}

} // namespace

// Archive names are relative to temp/; each target is extracted into the program directory.
void TUpdateCheck::unzip(const QString& name) {
    const QString archive = temp_dir() + name;
    if (!QFileInfo::exists(archive)) {
        log(QStringLiteral("!! unzip: Datei nicht vorhanden:[%1]").arg(archive));
        return;
    }
    try {
        log(QStringLiteral("entpacke:[%1] Größe:[%2 Bytes]").arg(archive).arg(get_file_size(archive)));
        const QString dir = context_.program_dir();
        // Targets that already exist are only logged; extract_zip overwrites them.
        for (const QString& target : scan_zip(archive).targets)
            if (QFileInfo::exists(dir + target))
                log(QStringLiteral("OnConfirmOverwrite:[%1]").arg(dir + target));
        QString error;
        if (!extract_zip(
                archive, dir, [this](const QString& line) { log(line); }, &error))
            log(QStringLiteral("!!! Error unzip:[%1]").arg(error));
    } catch (const std::exception& e) {
        log(QStringLiteral("!!! Error unzip2:[%1]").arg(QString::fromLocal8Bit(e.what())));
    }
    // The archive is deleted whether or not extraction succeeded, so a failed unpack is not
    // retried from the same file.
    log(QStringLiteral("lösche:[%1]").arg(archive));
    if (!QFile::remove(archive))
        log(QStringLiteral("!!! Error delete file: [%1]").arg(archive));
}

// It returns true in every case. A rejected archive, a service that would not stop, or a failed
// unpack show only in the log.
bool TUpdateCheck::extract_with_service(const QString& service, const QString& archive) {
    log(QStringLiteral("service:[%1] install:[%2]").arg(service, archive));
    if (!archive_ready(temp_dir() + archive))
        return true;
    const bool running = service_running(QString(), service);
    log(running ? QStringLiteral("%1 läuft").arg(service) : QStringLiteral("%1 läuft nicht").arg(service));
    run_in_worker([&] { return service_stop(QString(), service); });
    // The archive is unpacked only when the service is stopped. If stopping failed, the archive
    // stays in temp/ and the installed files are not touched.
    if (!service_running(QString(), service)) {
        log(QStringLiteral("%1 gestoppt").arg(service));
        log(QStringLiteral("=> extract:[%1]").arg(archive));
        unzip(archive);
    }
    // Only a service that was running before is started again, so a stopped service stays stopped
    // after the update.
    if (running) {
        log(QStringLiteral("%1 gestoppt, starte...").arg(service));
        run_in_worker([&] { return service_start(QString(), service); });
    }
    return true;
}

void TUpdateCheck::do_extract_filelist() {
    const auto detail = [this](int position, const QString& text) {
        if (frm_downloadsplash_)
            frm_downloadsplash_->update_detail(position, text);
    };
    detail(50, QStringLiteral("Entpacke Anzahl: %1").arg(downloadfileList.size()));
    // The list is walked from the end so that removeAt(k - 1) never shifts an entry not yet
    // visited.
    for (qsizetype k = downloadfileList.size(); k >= 1; --k) {
        const QString name = downloadfileList[k - 1].update_newfilename;
        detail(50, QStringLiteral("Entpacke #%1").arg(k));
        if (context_.settings().debug.level > 1)
            log(QStringLiteral("do_extract_filelist:[%1][%2]").arg(k).arg(name));
        if (name == kAdminArchive)
            continue; // stays for the outside updater
        // Failed entries are logged and dropped from the list without touching temp/.
        if (!downloadfileList[k - 1].update_downloaded) {
            // Whatever lies in temp/ under that name did not come whole from this run.
            log(QStringLiteral("!! nicht vollständig geladen, nicht installiert:[%1]").arg(name));
        } else if (name == QLatin1String("bvwins.zip")) {
            log(QStringLiteral("bearbeite:[%1]").arg(name));
            extract_with_service(QStringLiteral("BVWinService"), name);
        } else if (name == QLatin1String("bvmonitord.zip")) {
            log(QStringLiteral("bearbeite:[%1]").arg(name));
            extract_with_service(QStringLiteral("BVMonitord"), name);
        } else if (name == QLatin1String("bvupgrade.zip")) {
            log(QStringLiteral("bearbeite:[%1]").arg(name));
            // The upgrade service is handled like extract_with_service: scan first, stop, unpack
            // only if stopped, restart only if it was running.
            if (archive_ready(temp_dir() + name)) {
                const bool running = service_running(QString(), kUpgradeService);
                log(running ? QStringLiteral("BVWinUpgradeService läuft")
                            : QStringLiteral("BVWinUpgradeService läuft nicht"));
                run_in_worker([&] { return service_stop(QString(), kUpgradeService); });
                if (!service_running(QString(), kUpgradeService)) {
                    log(QStringLiteral("BVWinUpgradeService gestoppt"));
                    unzip(name);
                }
                if (running) {
                    log(QStringLiteral("BVWinUpgradeService gestoppt"));
                    run_in_worker([&] { return service_start(QString(), kUpgradeService); });
                }
            }
        } else {
            // Any other archive is unpacked with no service stopped.
            unzip(name);
        }
        // Each handled entry leaves the list, except the administration archive skipped above,
        // which stays queued.
        downloadfileList.removeAt(k - 1);
    }
    detail(100, QString());
}

void TUpdateCheck::start_self_update() {
    {
        TFormDownloadSplash splash(context_.dialog_parent());
        splash.show();
        const int n = int(downloadfileList.size());
        splash.update_master(20, QStringLiteral("Download Anzahl: %1").arg(n));
        for (int i = 1; i <= n; ++i) {
            const TUpdateFile entry = downloadfileList[i - 1];
            splash.update_text_detail(QStringLiteral("Datei %1 von %2 wird heruntergeladen.").arg(i).arg(n));
            // Only the administration and updater archives are fetched; other queued offers are
            // left for the next check after the update.
            if (entry.update_newfilename == kAdminArchive || entry.update_newfilename == kUpdaterArchive)
                downloadfileList[i - 1].update_downloaded =
                    download(entry.update_filepath, entry.update_newfilename, entry.update_filehash);
            // Master progress runs up to 50: with n = 3, i / n * 50 gives 16.67, 33.33 and 50,
            // rounded to 17, 33 and 50.
            splash.update_progress_master(int(std::nearbyint(double(i) / n * 50.0)));
        }
        splash.update_master(50, QStringLiteral("Extrahieren..."));
        // Only an updater archive that arrived whole is unpacked; the administration archive stays
        // in temp/.
        for (const TUpdateFile& entry : std::as_const(downloadfileList))
            if (entry.update_newfilename == kUpdaterArchive && entry.update_downloaded)
                unzip(entry.update_newfilename);
    }
    const QString updater = context_.program_dir() + QStringLiteral("BVUpdater");
    // BVUpdater is tried at most twice, and the process exits below even if both attempts fail.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QProcess process;
        process.setProgram(updater);
        process.setWorkingDirectory(context_.program_dir());
        // A detached process keeps running after this one exits.
        if (process.startDetached())
            break;
        log(QStringLiteral("!! BVUpdater nicht gestartet:[%1] %2").arg(updater, process.errorString()));
    }
    // As at once as the old program ended: no further event, no close handler.
    std::_Exit(0);
}
