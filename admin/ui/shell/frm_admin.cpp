/*
 * Builds the main window: a tab control with ten pages, each wrapped in a scroll area, the nested
 * input settings tabs, the menus and a two-panel status bar. It then wires up maintenance, updates
 * and the editors, and finally calls FormCreate. Every page gets the window itself as its
 * TAdminContext. The settings pages are collected in settings_pages_ so that konfig.ini can be
 * loaded into them and saved from them all at once. closeEvent and the destructor both call
 * FormClose, which runs only once.
 */
#include "admin/ui/shell/frm_admin.h"

#include "admin/db/dm1.h"
#include "admin/db/dm_action.h"
#include "admin/ui/actions/action_page.h"
#include "admin/ui/base/editor.h"
#include "admin/ui/catalogue/catalogue_page.h"
#include "admin/ui/keys/api_keys_page.h"
#include "admin/ui/net/net_http_client.h"
#include "admin/ui/overview/overview_page.h"
#include "admin/ui/service/ipc_client.h"
#include "admin/ui/settings/cult_page.h"
#include "admin/ui/settings/general_page.h"
#include "admin/ui/settings/lardis_page.h"
#include "admin/ui/settings/melder_page.h"
#include "admin/ui/settings/melderip_page.h"
#include "admin/ui/settings/mqtt_page.h"
#include "admin/ui/settings/multicast_page.h"
#include "admin/ui/settings/options_page.h"
#include "admin/ui/settings/outputs_page.h"
#include "admin/ui/settings/sound_page.h"
#include "admin/ui/settings/tetra_page.h"
#include "admin/ui/settings/tetracontrol_page.h"
#include "admin/ui/shell/editor_list.h"
#include "admin/ui/shell/splash_form.h"
#include "admin/ui/sound/level_meters.h"
#include "admin/ui/texts/texts_page.h"
#include "common/adminlog/writelogdir.h"
#include "common/platform/command_line.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// content in a frameless scroll area that stretches it over the area and scrolls it where it is
// taller or wider than the area, so that no page sets a minimum size of the window.
QScrollArea* scrolled(QWidget* content, QWidget* parent) {
    // The area is owned by parent, and setWidget makes the area own content.
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(content);
    return area;
}

// A page of PageControl1: the tab's widget carries the page's name and holds the scroll area; the
// page's content goes into the layout of the scroll area's widget (Tfrm_admin::content_of).
QWidget* add_page(QTabWidget* pages, const char* name, const QString& caption) {
    auto* page = new QWidget(pages);
    page->setObjectName(QLatin1String(name));
    auto* frame = new QVBoxLayout(page);
    frame->setContentsMargins(0, 0, 0, 0);
    // content is created without a parent; setWidget in scrolled reparents it into the scroll
    // area.
    auto* content = new QWidget;
    content->setObjectName(QLatin1String(name) + QStringLiteral("_content"));
    // This becomes content's layout; content_of finds it again through the scroll area.
    new QVBoxLayout(content);
    frame->addWidget(scrolled(content, page));
    pages->addTab(page, caption);
    return page;
}

QAction* add_action(QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}

// --program-dir among the application's arguments, else BVWINS_PROGRAM_DIR, else the directory of
// the executable.
QString program_dir_of_application() {
    // mid(1) drops the executable path. Both "--program-dir X" and "--program-dir=X" are accepted,
    // and a later occurrence overrides an earlier one. A trailing "--program-dir" with no value is
    // ignored.
    TCommandLine cl;
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--program-dir") && i + 1 < args.size())
            cl.program_dir = args[i + 1];
        else if (args[i].startsWith(QStringLiteral("--program-dir=")))
            cl.program_dir = args[i].section(QLatin1Char('='), 1);
    }
    return resolve_program_dir(cl, QCoreApplication::applicationDirPath());
}

} // namespace

// dm_action_ is built on *dm_, so dm_ must be declared before it in the class; members are
// initialised in declaration order, not in the order written here.
Tfrm_admin::Tfrm_admin(QWidget* parent, TFormSplash* splash)
    : QMainWindow(parent), program_dir_(program_dir_of_application()), dm_(std::make_unique<TDM1>()),
      dm_action_(std::make_unique<Tdm_action>(*dm_)), splash_(splash) {
    setObjectName(QStringLiteral("frm_admin"));
    resize(657, 542);
    build_pages();
    build_menu();
    build_status_bar();
    build_maintenance();
    build_updates();
    // Editors are built after the pages because the overview page was already handed
    // kind_commands_, which the editors fill now.
    editors_ = build_editor_list(*this, kind_commands_);
    // Centres the window by its 657 x 542 rect; a missing primary screen (null) leaves the
    // position alone.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // FormCreate comes last: it loads the settings into settings_pages_ and uses pages, menus and
    // status bar, so all of them must exist first.
    FormCreate();
}

Tfrm_admin::~Tfrm_admin() {
    // After closeEvent has run FormClose, the closed_ flag turns this call into a no-op.
    FormClose();
    // The page works on dm_action_, which goes before the window's child widgets.
    delete action_page_;
}

TDM1& Tfrm_admin::dm() {
    return *dm_;
}

void Tfrm_admin::admin_log(const QString& line) {
    writelogdir(line);
}

TOverviewTree& Tfrm_admin::overview_tree() {
    return *overview_;
}

void Tfrm_admin::nodes_einlesen() {
    overview_->nodes_einlesen();
}

void Tfrm_admin::suchen_ersetzen_nodes_einlesen() {
    catalogue_->suchen_ersetzen_nodes_einlesen();
}

QLayout* Tfrm_admin::content_of(QWidget* page) const {
    // Valid only for pages made by add_page: the page's layout item 0 is the scroll area, and the
    // scroll area's widget carries the content layout.
    return static_cast<QScrollArea*>(page->layout()->itemAt(0)->widget())->widget()->layout();
}

void Tfrm_admin::build_pages() {
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    setCentralWidget(PageControl1);
    tab_view = add_page(PageControl1, "tab_view", QStringLiteral("Übersicht"));
    tab_settings_in = add_page(PageControl1, "tab_settings_in", QStringLiteral("Eingänge"));
    tab_settings_out = add_page(PageControl1, "tab_settings_out", QStringLiteral("Ausgänge"));
    tab_keys = add_page(PageControl1, "tab_keys", QStringLiteral("API-Keys"));
    tab_sound = add_page(PageControl1, "tab_sound", QStringLiteral("Soundkarten"));
    tab_aktionen = add_page(PageControl1, "tab_aktionen", QStringLiteral("Aktion"));
    tab_optionen = add_page(PageControl1, "tab_optionen", QStringLiteral("Optionen"));
    tab_texte = add_page(PageControl1, "tab_texte", QStringLiteral("Texte"));
    tab_suchen_ersetzen = add_page(PageControl1, "tab_suchen_ersetzen", QStringLiteral("Suchen / Ersetzen"));
    tab_info = add_page(PageControl1, "tab_info", QStringLiteral("Info"));

    overview_ = new TOverviewPage(*this, kind_commands_, tab_view);
    content_of(tab_view)->addWidget(overview_);
    catalogue_ = new TCataloguePage(*this, tab_suchen_ersetzen);
    content_of(tab_suchen_ersetzen)->addWidget(catalogue_);

    // The page "API-Keys" posts through the HTTP client that the start-up creates.
    content_of(tab_keys)->addWidget(new TApiKeysPage(*this, api_post(), tab_keys));

    pc_in = new QTabWidget(tab_settings_in);
    pc_in->setObjectName(QStringLiteral("pc_in"));
    content_of(tab_settings_in)->addWidget(pc_in);
    // The array's order is the tab order of "Eingänge" and also the order in which the pages are
    // loaded and saved.
    const std::pair<TSettingsPage*, const char*> inner[] = {
        {new TGeneralPage(*this, pc_in), "Allgemein"},
        {new TCultPage(*this, pc_in), "CULT"},
        {new TMelderPage(*this, pc_in), "Melder"},
        {new TMelderIPPage(*this, pc_in), "MelderIP"},
        {new TTetraPage(*this, pc_in), "TETRA"},
        {new TLardisPage(*this, pc_in), "Lardis"},
        {new TTetraControlPage(*this, pc_in), "TetraControl"},
        {new TMulticastPage(*this, pc_in), "Multicast"},
        {new TMqttPage(*this, pc_in), "MQTT"}};
    for (const auto& [page, caption] : inner) {
        pc_in->addTab(scrolled(page, pc_in), QLatin1String(caption));
        settings_pages_.push_back(page);
    }
    auto* outputs = new TOutputsPage(*this, tab_settings_out);
    content_of(tab_settings_out)->addWidget(outputs);
    sound_page_ = new TSoundPage(*this, tab_sound);
    content_of(tab_sound)->addWidget(sound_page_);
    // The level meters are children of the sound page, so they are destroyed with it.
    level_meters_ = new TLevelMeters(*this, sound_page_);
    options_page_ = new TOptionsPage(*this, tab_optionen);
    content_of(tab_optionen)->addWidget(options_page_);
    // settings_pages_ ends up with the nine input pages followed by outputs, sound and options;
    // ini_read_konfig and settings_from_gui walk it in that order.
    settings_pages_.insert(settings_pages_.end(), {outputs, sound_page_, options_page_});
    content_of(tab_texte)->addWidget(new TTextsPage(*this, tab_texte));

    action_page_ = new TActionPage(*dm_action_, IOW_List, tab_aktionen);
    content_of(tab_aktionen)->addWidget(action_page_);
    // Posted: the tree is read anew after the deleting handler has returned.
    connect(
        action_page_, &TActionPage::post_nodes_einlesen, this, [this] { overview_tree().queue_rebuild(); },
        Qt::QueuedConnection);
}

void Tfrm_admin::build_menu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    mi_datei = bar->addMenu(QStringLiteral("Datei"));
    mi_datei->setObjectName(QStringLiteral("mi_datei"));
    mi_settings_save = add_action(mi_datei, "mi_settings_save", QStringLiteral("Einstellungen speichern"));
    mi_backup_create = add_action(mi_datei, "mi_backup_create", QStringLiteral("Backup erzeugen"));
    mi_fernwartung = add_action(mi_datei, "mi_fernwartung", QStringLiteral("Fernwartung"));
    // Remote maintenance stays hidden until FormCreate finds its program.
    mi_fernwartung->setVisible(false);
    mi_close = add_action(mi_datei, "mi_close", QStringLiteral("Beenden"));
    // Only save and close are connected here; the service, monitord, backup and remote-maintenance
    // actions are connected in build_maintenance.
    connect(mi_settings_save, &QAction::triggered, this, &Tfrm_admin::mi_settings_saveClick);
    connect(mi_close, &QAction::triggered, this, &Tfrm_admin::mi_closeClick);

    mi_service = bar->addMenu(QStringLiteral("Dienst"));
    mi_service->setObjectName(QStringLiteral("mi_service"));
    mi_service_start = add_action(mi_service, "mi_service_start", QStringLiteral("starten"));
    mi_service_stop = add_action(mi_service, "mi_service_stop", QStringLiteral("stoppen"));
    mi_service_restart = add_action(mi_service, "mi_service_restart", QStringLiteral("neu starten"));

    mi_monitord = bar->addMenu(QStringLiteral("monitord"));
    mi_monitord->setObjectName(QStringLiteral("mi_monitord"));
    mi_monitord_start = add_action(mi_monitord, "mi_monitord_start", QStringLiteral("starten"));
    mi_monitord_stop = add_action(mi_monitord, "mi_monitord_stop", QStringLiteral("stoppen"));
    mi_monitord_restart = add_action(mi_monitord, "mi_monitord_restart", QStringLiteral("neu starten"));
}

void Tfrm_admin::build_status_bar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("statbar"));
    // The first panel takes up to 300 pixels for its text and none while it is empty; the second
    // the rest, and never less than its text, so neither cuts what it says.
    statbar_panel0 = new QLabel(bar);
    statbar_panel0->setObjectName(QStringLiteral("statbar_panel0"));
    statbar_panel0->setMaximumWidth(300);
    statbar_panel1 = new QLabel(bar);
    statbar_panel1->setObjectName(QStringLiteral("statbar_panel1"));
    bar->addWidget(statbar_panel0);
    bar->addWidget(statbar_panel1, 1);
}

void Tfrm_admin::set_page_visible(QWidget* page, bool visible) {
    PageControl1->setTabVisible(PageControl1->indexOf(page), visible);
}

bool Tfrm_admin::page_visible(QWidget* page) const {
    return PageControl1->isTabVisible(PageControl1->indexOf(page));
}

void Tfrm_admin::show_group(const char* name, bool visible) {
    // findChild searches all descendants by object name; an unknown name does nothing, so names
    // must match the ones the pages set.
    if (auto* group = findChild<QGroupBox*>(QLatin1String(name)))
        group->setVisible(visible);
}

void Tfrm_admin::splash(int position, const QString& text) {
    // splash_ is null when the window was created without a splash form.
    if (splash_)
        splash_->update(position, text);
}

void Tfrm_admin::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Restoring a minimised window shows it again: what was typed and not yet saved stays.
    if (event->spontaneous() || shown_)
        return;
    // Set before FormShow, so FormShow runs only on the first show that is not spontaneous.
    shown_ = true;
    FormShow();
}

void Tfrm_admin::closeEvent(QCloseEvent* event) {
    // The close is always accepted; FormClose releases clients and the database here, before the
    // window is destroyed.
    FormClose();
    event->accept();
}
