// Start rows of the monitord-format proxy (15), the drop-folder watcher (24) and the
// pending-update count (31), and the drop folder's data handler. The three are receivers: they
// are created, added and started in the main thread and ended there by the stop, each in its
// place of the stop order.
#include "common/text/log_safe.h"
#include "service/host/bvwinservice.h"
#include "service/host/wiring/receiver_starts.h"
#include "service/receivers/folderwatch/folderwatch_thread.h"
#include "service/receivers/proxy/proxy_thread.h"
#include "service/receivers/update_search/apt_update_source.h"
#include "service/receivers/update_search/windows_update_search_thread.h"

void TReceiverStarts::start_proxy() {
    const auto s = svc_.settings();
    svc_.run_in_main_thread([this, s] {
        auto proxy = std::make_unique<TProxyThread>();
        proxy->Fport = static_cast<quint16>(s->message_proxy_monitord_port());
        proxy->Fdebuglevel = svc_.debug_level();
        proxy->LoggingData = [this](const QString& text) { svc_.workData_PROXY_logging(text); };
        // The dispatcher's lines go to the proxy's thread; after its end they go nowhere.
        svc_.Steps.ProxyLines.set_sender(
            [outlet = proxy->outlet()](const QString& line) { return outlet->SendData(line); });
        svc_.Receivers.add(TStopPlace::Proxy, std::move(proxy)).start();
    });
}

void TReceiverStarts::start_folderwatch() {
    const auto s = svc_.settings();
    svc_.run_in_main_thread([this, s] {
        auto watcher = std::make_unique<TFolderWatchThread>();
        watcher->Fdebuglevel = svc_.debug_level();
        watcher->LoggingData = [this](const QString& text) { svc_.workData_FOLDERWATCH_logging(text); };
        watcher->ReceivedData = [this](const QString& data, const QString& name) {
            folderwatch_dataevent(data, name);
        };
        watcher->Fdir = s->folderwatch.dir;
        watcher->Fbackup_dir = s->folderwatch.backupdir;
        watcher->Fbackup = s->folderwatch.backup;
        svc_.Receivers.add(TStopPlace::FolderWatch, std::move(watcher)).start();
    });
}

// In the watcher's thread: the file is only logged.
void TReceiverStarts::folderwatch_dataevent(const QString& filedata_base64, const QString& filename) {
    svc_.writelog(QStringLiteral("folderwatch_dataevent: [%1][%2]").arg(log_safe(filename), filedata_base64));
}

// The update check needs the package tool; without it, or with the switch off, only the line.
void TReceiverStarts::start_update_search(const TServiceSettings& s) {
    const QString program = TAptUpdateSource::program_path();
    if (!s.wus_check.aktiv || program.isEmpty()) {
        svc_.writelog(QStringLiteral("WindowsUpdateSearch deaktiviert"));
        return;
    }
    svc_.workData_WUS_logging(QStringLiteral("Programm [%1]").arg(program));
    svc_.run_in_main_thread([this, program] {
        auto search =
            std::make_unique<TWindowsUpdateSearchThread>(std::make_unique<TAptUpdateSource>(program));
        search->Fdebug_level = svc_.debug_level();
        search->Logging = [this](const QString& text) { svc_.workData_WUS_logging(text); };
        search->Fretry_seconds = 28800;
        search->FileCount = [this](int count) { svc_.Maintenance.workData_WUS_filescount(count); };
        svc_.Receivers.add(TStopPlace::WindowsUpdateSearch, std::move(search)).start();
    });
}
