// The main window's start-up (FormCreate), its show and close handlers and konfig.ini.
#include "admin/db/admin_migration.h"
#include "admin/db/dm1.h"
#include "admin/db/dm_action.h"
#include "admin/ui/base/admin_helpers.h"
#include "admin/ui/base/message_box.h"
#include "admin/ui/net/net_http_client.h"
#include "admin/ui/overview/overview_page.h"
#include "admin/ui/service/ipc_client.h"
#include "admin/ui/service/remote_maintenance.h"
#include "admin/ui/settings/options_page.h"
#include "admin/ui/settings/sound_page.h"
#include "admin/ui/shell/frm_admin.h"
#include "admin/ui/sound/iow_probe.h"
#include "admin/ui/sound/level_meters.h"
#include "common/adminlog/writelogdir.h"
#include "common/ini/ini_file.h"
#include "common/platform/file_version.h"
#include "common/settings/konfig_writer.h"

#include <QAction>
#include <QAudioDevice>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMediaDevices>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>

#include <exception>

// The order matters: the log directory is set before anything logs, and the settings are read
// before the IPC client, the HTTP client and the database, all of which read settings_. The pages
// already exist from the constructor, so ini_read_konfig can load them.
void Tfrm_admin::FormCreate() {
    set_admin_log_dir(program_dir_);
    // 1
    for (int n = 0; n < int(iow_ports.size()); ++n)
        iow_ports[size_t(n)] = iow_port_to_string(n);
    iow_output = {QStringLiteral("Eingang"), QStringLiteral("Ausgang")};
    IOW_List.clear();
    // 2, 3: the MQTT lists are filled by their page before the settings select their entries.
    splash(5, QStringLiteral("starte"));
    ini_read_konfig();
    // 4
    if (settings_.ipc.aktiv)
        ipc_connect();
    // 5
    FNetHTTPClient =
        std::make_unique<TNetHTTPClient>(settings_.proxy, [](const QString& line) { writelogdir(line); });
    // 6
    splash(10, QStringLiteral("starte"));
    const TFileVersion version = get_file_version(QCoreApplication::applicationFilePath());
    setWindowTitle(QStringLiteral("Brevant-WinS-Admin [%1.%2.%3.%4]")
                       .arg(version.major)
                       .arg(version.minor)
                       .arg(version.release)
                       .arg(version.build));
    // 7 to 13
    splash(20, QStringLiteral("Datenbankprüfung"));
    // This is plain concatenation with no separator inserted between the directory and the name.
    mdbfile = settings_.db.dir + settings_.db.name;
    // Only the exact, case-sensitive text "sqlite" selects SQLite; any other value, including an
    // empty one, selects ADO.
    DBType = settings_.db.type == QStringLiteral("sqlite") ? TDBType::dbSQLITE : TDBType::dbADO;
    // In SQLite mode neither the database nor the feature groups are touched; FormShow then hides
    // the pages that need the database.
    if (DBType == TDBType::dbADO) {
        open_database();
        show_feature_groups();
    }
    // 14 to 20
    splash(82, QStringLiteral("Übersicht erzeugen"));
    nodes_einlesen();
    splash(90, QStringLiteral("Versionen auslesen"));
    read_versions();
    splash(95, QStringLiteral("Soundkarten auslesen"));
    read_soundcards();
    splash(97, QStringLiteral("Sonstiges auslesen"));
    splash(98, QStringLiteral("Sonstiges auslesen"));
    fill_cult_ip_lists();
    splash(99, QStringLiteral("auf Updates prüfen"));
    update_check();
    // The remote-maintenance item becomes visible only when its program is available.
    if (fernwartung_available(fernwartung_program(program_dir_, settings_.fernwartung_programm)))
        mi_fernwartung->setVisible(true);
    splash(100, QStringLiteral("..fertig"));
    PageControl1->setCurrentWidget(tab_view);
}

void Tfrm_admin::open_database() {
    const TMigrationSwitches shows{.qualify = settings_.qualify.show,
                                   .iow = settings_.iow.show,
                                   .telnet = settings_.telnet.show,
                                   .websocket = settings_.websocket.show,
                                   .timer = settings_.timer.show,
                                   .battery = settings_.battery_show};
    // The migration runs before the connection is opened and reports its progress through the
    // splash.
    run_admin_migration(mdbfile, shows,
                        [this](int position, const QString& text) { splash(position, text); });

    // Closes any earlier connection so that open_connection starts fresh.
    if (dm_->connected())
        dm_->close_connection();
    splash(50, QStringLiteral("Datenbank starten"));
    // A database that cannot be opened or read leaves the window without data; the steps that need
    // no database still run.
    try {
        dm_->open_connection(mdbfile);
        // A table of splash step and query: an entry with a null text opens its query without a
        // new splash message (qry_remote_fms at 65), and one with a null query only shows its text
        // (the last entry at 68).
        const struct {
            int position;
            const char* text;
            TDMQuery TDM1::*query;
        } queries[] = {{55, "Tabellenstart ZVEI", &TDM1::qry_zvei},
                       {60, "Tabellenstart POCSAG", &TDM1::qry_pocsag},
                       {65, "Tabellenstart FMS", &TDM1::qry_fms},
                       {65, nullptr, &TDM1::qry_remote_fms},
                       {66, "Tabellenstart Texterkennung", &TDM1::qry_typ_texterkennung},
                       {67, "Tabellenstart Textverarbeitung", &TDM1::qry_textverarbeitung},
                       {68, "Tabellenstart Textverarbeitung", nullptr}};
        for (const auto& q : queries) {
            if (q.text)
                splash(q.position, QString::fromUtf8(q.text));
            if (q.query)
                ((*dm_).*(q.query)).open();
        }
        dm_->qry_textverarbeitung_zeile.open();
        splash(68, QStringLiteral("Tabellenstart Suchen / Ersetzen"));
        suchen_ersetzen_nodes_einlesen();
        splash(70, QStringLiteral("Tabellenstart API-Keys"));
        dm_->qry_api_keys.open();
    } catch (const std::exception& e) {
        const QString reason = QString::fromUtf8(e.what());
        admin_log(QStringLiteral("!!! Datenbank [%1]").arg(reason));
        show_message_box(
            this, TBoxKind::Error, QStringLiteral("Datenbank"),
            QStringLiteral("Die Datenbank %1 kann nicht geöffnet werden:\n\r%2").arg(mdbfile, reason));
        dm_->close_connection();
    }
}

// Only shows groups, except that grpb_websocket_keys is first hidden so that it stays hidden when
// websocket.show is off.
void Tfrm_admin::show_feature_groups() {
    // 11
    if (settings_.qualify.show) {
        splash(77, QStringLiteral("Überwachung-Anpassung"));
        show_group("grpb_qualify", true);
    }
    if (settings_.iow.show) {
        splash(78, QStringLiteral("IOW-Anpassung"));
        read_iow_devices();
        show_group("grpb_iow", true);
    }
    if (settings_.eventqualify.show) {
        splash(79, QStringLiteral("Ereignis-Überwachung-Anpassung"));
        show_group("grpb_event_qualify", true);
    }
    show_group("grpb_websocket_keys", false);
    if (settings_.websocket.show) {
        splash(80, QStringLiteral("WebSocket-Anpassung"));
        show_group("grpb_websocket", true);
        show_group("grpb_websocket_keys", true);
        // Opens the websocket queries only if the connection survived open_database; a failure is
        // logged and the groups stay shown.
        if (dm_->connected()) {
            try {
                dm_->qry_api_websocket.open();
                dm_->qry_websocket.open();
            } catch (const std::exception& e) {
                admin_log(QStringLiteral("!!! Datenbank [%1]").arg(QString::fromUtf8(e.what())));
            }
        }
    }
    if (settings_.timer.show) {
        splash(81, QStringLiteral("Timer-Anpassung"));
        show_group("grpb_timer", true);
    }
    // 12
    set_page_visible(tab_texte, settings_.texterkennung.aktiv);
    if (settings_.message_proxy_monitord.aktiv) {
        splash(81, QStringLiteral("Proxy monitord-Anpassung"));
        show_group("grp_proxy_monitord", true);
    }
    // 13
    set_page_visible(tab_aktionen, true);
    if (dm_->connected()) {
        try {
            dm_action_->open_queries();
        } catch (const std::exception& e) {
            admin_log(QStringLiteral("!!! Datenbank [%1]").arg(QString::fromUtf8(e.what())));
        }
    }
}

// Only an existing but unreadable file is logged; a missing file is read as empty. settings_ is
// reset first, so keys absent from the file keep TAdminSettings' defaults.
void Tfrm_admin::ini_read_konfig() {
    const QString path = program_dir_ + QStringLiteral("konfig.ini");
    const QFileInfo file(path);
    if (file.exists() && !file.isReadable())
        admin_log(QStringLiteral("!!! ini_read_konfig [%1 kann nicht gelesen werden]").arg(path));
    QStringList warnings;
    settings_ = TAdminSettings{};
    settings_.read(IniFile::fromFile(path), program_dir_, &warnings);
    // The log path from the settings is set before the warnings are written, so the warnings go to
    // that path.
    set_admin_log_path(settings_.logging.dir);
    for (const QString& line : warnings)
        admin_log(line);
    for (TSettingsPage* page : settings_pages_)
        page->load(settings_);
}

void Tfrm_admin::settings_from_gui() {
    for (TSettingsPage* page : settings_pages_)
        page->save(settings_);
}

// Checks in order: range bounds, then whether the file can be read, then saving. The first failure
// sets reason, and konfig.ini is written only when both earlier checks pass.
bool Tfrm_admin::ini_write_konfig() {
    const QString path = program_dir_ + QStringLiteral("konfig.ini");
    QString reason;
    std::optional<TIniEditor> editor = TIniEditor::fromFile(path);
    if (const QStringList refused = settings_.out_of_range(); !refused.isEmpty()) {
        reason = refused.join(u'\n');
    } else if (!editor) {
        reason = QStringLiteral("%1 kann nicht gelesen werden").arg(path);
    } else {
        settings_.write(*editor);
        QString error;
        if (!editor->save(path, &error))
            reason = QStringLiteral("%1: %2").arg(path, error);
    }
    if (reason.isEmpty())
        return true;
    // The file stays as it was; nothing is half written.
    admin_log(QStringLiteral("!!! ini_write_konfig [%1]").arg(reason));
    show_message_box(this, TBoxKind::Error, QStringLiteral("Einstellungen"),
                     QStringLiteral("Die Einstellungen wurden nicht gespeichert:\n\r%1").arg(reason));
    return false;
}

void Tfrm_admin::mi_settings_saveClick() {
    // The pages are copied into settings_ even when the write is then refused, so settings_ holds
    // the unsaved values.
    settings_from_gui();
    ini_write_konfig();
}

void Tfrm_admin::read_soundcards() {
    // The stored id is an index into this list of audio inputs, so a change in the devices' order
    // changes which device an id selects.
    const QList<QAudioDevice> devices = QMediaDevices::audioInputs();
    for (int k = 0; k < 4; ++k) {
        QComboBox* list = sound_page_->cmb_soundcard[size_t(k)];
        list->clear();
        for (const QAudioDevice& device : devices)
            list->addItem(device.description());
        const int id = settings_.soundcards.cards[size_t(k)].id;
        // An id outside the list gives -1, no selection, and TSoundPage::save then keeps the
        // stored id; e.g. id 3 with two devices gives -1.
        list->setCurrentIndex(id >= 0 && id < list->count() ? id : -1);
    }
}

void Tfrm_admin::read_iow_devices() {
    ::read_iow_devices(*this, IOW_List);
}

void Tfrm_admin::fill_cult_ip_lists() {
    get_local_ip_addresses(local_ip_addresses_slist);
    // Each box's current text is saved and restored around addItems, so the local addresses are
    // offered without replacing what the settings put there.
    for (const char* name : {"cb_cult_ip", "cb_cult_ip2", "cb_cult_ip3"}) {
        auto* box = findChild<QComboBox*>(QLatin1String(name));
        const QString text = box->currentText();
        box->addItems(local_ip_addresses_slist);
        box->setEditText(text);
    }
}

void Tfrm_admin::FormShow() {
    // ADO mode checks for administrator rights; SQLite mode hides the database pages and menus
    // instead.
    if (DBType == TDBType::dbADO) {
        mi_monitord->menuAction()->setVisible(bvmonitord_available);
        if (!is_admin()) {
            admin_log(QStringLiteral("keine AdminRechte"));
            lbl_update_admin->show();
            statbar_panel1->setText(QStringLiteral("keine Administrator Rechte"));
            mi_service->setEnabled(false);
            mi_monitord->setEnabled(false);
        }
    } else {
        set_page_visible(tab_settings_out, false);
        set_page_visible(tab_sound, false);
        set_page_visible(tab_aktionen, false);
        // No configuration database is open: the API keys and the catalogue cannot be read or
        // stored, the text pages show nothing to edit, and the status bar says why.
        set_page_visible(tab_keys, false);
        set_page_visible(tab_suchen_ersetzen, false);
        tab_texte->setEnabled(false);
        statbar_panel1->setText(QStringLiteral("SQLite-Modus: keine Konfigurationsdatenbank geöffnet"));
        show_group("grpb_websocket_keys", false);
        mi_service->menuAction()->setVisible(false);
        mi_monitord->menuAction()->setVisible(false);
    }
    // The update channel is selected on the first show, after the options page's lists exist and
    // the settings are read.
    options_page_->select_update_channel(settings_.update.channel);
}

void Tfrm_admin::FormClose() {
    // closed_ keeps the release steps to one run, whether closeEvent or the destructor comes
    // first.
    if (closed_)
        return;
    closed_ = true;
    // The level meters are stopped first, then the lists, clients, queries and finally the
    // connection are released.
    level_meters_->stop_all();
    IOW_List.clear();
    local_ip_addresses_slist.clear();
    FNetHTTPClient.reset();
    IPCClient.reset();
    dm_action_->close_queries();
    if (dm_->connected())
        dm_->close_connection();
}
