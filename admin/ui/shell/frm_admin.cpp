#include "admin/ui/shell/frm_admin.h"

#include "common/platform/file_version.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>

namespace {

QWidget* add_page(QTabWidget* pages, const char* name, const QString& caption) {
    auto* page = new QWidget(pages);
    page->setObjectName(QLatin1String(name));
    pages->addTab(page, caption);
    return page;
}

QAction* add_action(QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}

} // namespace

Tfrm_admin::Tfrm_admin(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frm_admin"));
    resize(657, 542);
    build_pages();
    build_menu();
    build_status_bar();
    const TFileVersion version = get_file_version(QCoreApplication::applicationFilePath());
    setWindowTitle(QStringLiteral("Brevant-WinS-Admin [%1.%2.%3.%4]")
                       .arg(version.major)
                       .arg(version.minor)
                       .arg(version.release)
                       .arg(version.build));
    PageControl1->setCurrentWidget(tab_view);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

Tfrm_admin::~Tfrm_admin() = default;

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

    pc_in = new QTabWidget(tab_settings_in);
    pc_in->setObjectName(QStringLiteral("pc_in"));
    const struct {
        const char* name;
        const char* caption;
    } inner[] = {{"tab_in_allgemein", "Allgemein"},
                 {"tab_in_cult", "CULT"},
                 {"tab_in_melder", "Melder"},
                 {"tab_in_melderip", "MelderIP"},
                 {"tab_in_tetra", "TETRA"},
                 {"tab_in_lardis", "Lardis"},
                 {"tab_in_tetracontrol", "TetraControl"},
                 {"tab_in_multicast", "Multicast"},
                 {"tab_in_mqtt", "MQTT"}};
    for (const auto& page : inner)
        add_page(pc_in, page.name, QString::fromUtf8(page.caption));
}

void Tfrm_admin::build_menu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    mi_datei = bar->addMenu(QStringLiteral("Datei"));
    mi_datei->setObjectName(QStringLiteral("mi_datei"));
    mi_settings_save = add_action(mi_datei, "mi_settings_save", QStringLiteral("Einstellungen speichern"));
    mi_backup_create = add_action(mi_datei, "mi_backup_create", QStringLiteral("Backup erzeugen"));
    mi_fernwartung = add_action(mi_datei, "mi_fernwartung", QStringLiteral("Fernwartung"));
    mi_fernwartung->setVisible(false);
    mi_close = add_action(mi_datei, "mi_close", QStringLiteral("Beenden"));
    connect(mi_close, &QAction::triggered, this, &QWidget::close);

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
    statbar_panel0 = new QLabel(bar);
    statbar_panel0->setObjectName(QStringLiteral("statbar_panel0"));
    statbar_panel0->setFixedWidth(300);
    statbar_panel1 = new QLabel(bar);
    statbar_panel1->setObjectName(QStringLiteral("statbar_panel1"));
    statbar_panel1->setMinimumWidth(50);
    bar->addWidget(statbar_panel0);
    bar->addWidget(statbar_panel1, 1);
}

void Tfrm_admin::set_page_visible(QWidget* page, bool visible) {
    PageControl1->setTabVisible(PageControl1->indexOf(page), visible);
}

bool Tfrm_admin::page_visible(QWidget* page) const {
    return PageControl1->isTabVisible(PageControl1->indexOf(page));
}
