#pragma once

#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/api_post.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/settings/admin_settings.h"

#include <QMainWindow>

#include <array>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QLayout;
class QMenu;
class QTabWidget;
class TCataloguePage;
class TActionPage;
class TDM1;
class Tdm_action;
class TEditor;
class TUpdateCheck;
class QPushButton;
class QTreeWidget;
class TIpcClient;
class TMaintenanceMenu;
class TFormSplash;
class TLevelMeters;
class TNetHTTPClient;
class TOverviewPage;
class TOptionsPage;
class TSettingsPage;
class TSoundPage;

enum class TDBType { dbADO, dbSQLITE };

// The main window of the administration program: the page control with its ten pages, the main
// menu and the status bar, the start-up sequence, and what pages and editors may use of the
// program (TAdminContext). It composes pages and editors; their work is theirs.
class Tfrm_admin : public QMainWindow, public TAdminContext {
    Q_OBJECT
public:
    // Runs the start-up (FormCreate); splash, when given, shows its progress.
    explicit Tfrm_admin(QWidget* parent = nullptr, TFormSplash* splash = nullptr);
    ~Tfrm_admin() override;

    // TAdminContext
    TDM1& dm() override;
    const TAdminSettings& settings() const override { return settings_; }
    QString program_dir() const override { return program_dir_; }
    QWidget* dialog_parent() override { return this; }
    void admin_log(const QString& line) override;
    TOverviewTree& overview_tree() override;
    const QStringList& iow_devices() const override { return IOW_List; }

    // Start-up steps that later parts of the program fill in.
    // Starts the IPC client (with [ipc] aktiv).
    void ipc_connect();
    void nodes_einlesen();
    void suchen_ersetzen_nodes_einlesen();
    void read_iow_devices();
    void read_versions();
    void update_check();

    // Settings: read konfig.ini into the settings and the pages; copy the pages back and write it
    // (a number outside the bounds of its key refuses the whole save with a box naming the key).
    void ini_read_konfig();
    void settings_from_gui();
    bool ini_write_konfig();
    void mi_settings_saveClick();
    void mi_closeClick();

    void read_soundcards();
    void fill_cult_ip_lists();

    // Shows or hides a page of PageControl1 (the page keeps its place in the order).
    void set_page_visible(QWidget* page, bool visible);
    bool page_visible(QWidget* page) const;

    TDBType DBType = TDBType::dbADO;
    QString mdbfile;
    std::array<QString, 32> iow_ports;
    std::array<QString, 2> iow_output;
    QStringList IOW_List;
    QStringList local_ip_addresses_slist;
    std::unique_ptr<TNetHTTPClient> FNetHTTPClient;
    bool bvmonitord_available = false;

    // Pages of PageControl1, in their order.
    QTabWidget* PageControl1 = nullptr;
    QWidget* tab_view = nullptr;
    QWidget* tab_settings_in = nullptr;
    QWidget* tab_settings_out = nullptr;
    QWidget* tab_keys = nullptr;
    QWidget* tab_sound = nullptr;
    QWidget* tab_aktionen = nullptr;
    QWidget* tab_optionen = nullptr;
    QWidget* tab_texte = nullptr;
    QWidget* tab_suchen_ersetzen = nullptr;
    QWidget* tab_info = nullptr;
    QTabWidget* pc_in = nullptr; // the inner pages of "Eingänge"
    QLabel* lbl_update_admin = nullptr;

    // MainMenu1: "Datei", "Dienst" (mi_service), "monitord" (mi_monitord).
    QMenu* mi_datei = nullptr;
    QAction* mi_settings_save = nullptr;
    QAction* mi_backup_create = nullptr;
    QAction* mi_fernwartung = nullptr;
    QAction* mi_close = nullptr;
    QMenu* mi_service = nullptr;
    QAction* mi_service_start = nullptr;
    QAction* mi_service_stop = nullptr;
    QAction* mi_service_restart = nullptr;
    QMenu* mi_monitord = nullptr;
    QAction* mi_monitord_start = nullptr;
    QAction* mi_monitord_stop = nullptr;
    QAction* mi_monitord_restart = nullptr;

    // statbar's two panels (the first at most 300 pixels, the second the rest).
    QLabel* statbar_panel0 = nullptr;
    QLabel* statbar_panel1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build_pages();
    // The layout that takes the content of a page of PageControl1 (inside the page's scroll area).
    QLayout* content_of(QWidget* page) const;
    void build_menu();
    void build_status_bar();
    void build_updates();
    // The pages' way to the alarm API: FNetHTTPClient's JSON POST.
    TApiPost api_post();
    void build_maintenance();
    void FormCreate();
    void open_database();
    void show_feature_groups();
    void FormShow();
    void FormClose();
    void splash(int position, const QString& text);
    void show_group(const char* name, bool visible);

    QString program_dir_;
    TAdminSettings settings_;
    std::unique_ptr<TDM1> dm_;
    std::unique_ptr<Tdm_action> dm_action_; // the page "Aktion"'s data module on dm_
    TFormSplash* splash_ = nullptr;
    TOverviewPage* overview_ = nullptr;
    TCataloguePage* catalogue_ = nullptr;
    // The tree's commands by kind and the editors that registered them (the editor list).
    TKindCommands kind_commands_;
    std::vector<std::unique_ptr<TEditor>> editors_;
    // Page "Info": the version list, "Update-Check" and the checks behind them.
    QTreeWidget* lv_update = nullptr;
    QPushButton* btn_update_check = nullptr;
    TUpdateCheck* updates_ = nullptr;
    std::unique_ptr<TIpcClient> IPCClient;
    TMaintenanceMenu* maintenance_ = nullptr;
    std::vector<TSettingsPage*> settings_pages_;
    TSoundPage* sound_page_ = nullptr;
    TLevelMeters* level_meters_ = nullptr; // beside the sound page, its child
    TOptionsPage* options_page_ = nullptr;
    TActionPage* action_page_ = nullptr;
    bool closed_ = false;
    bool shown_ = false; // FormShow has run (on the first show the program made)
};
