#pragma once

#include <QMainWindow>

class QAction;
class QLabel;
class QMenu;
class QTabWidget;

// The main window of the administration program: the page control with its ten pages, the main
// menu and the status bar. It composes pages and editors; their work is theirs.
class Tfrm_admin : public QMainWindow {
    Q_OBJECT
public:
    explicit Tfrm_admin(QWidget* parent = nullptr);
    ~Tfrm_admin() override;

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
    // The inner pages of "Eingänge".
    QTabWidget* pc_in = nullptr;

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

    // statbar's two panels (300 and 50 pixels).
    QLabel* statbar_panel0 = nullptr;
    QLabel* statbar_panel1 = nullptr;

    // Shows or hides a page of PageControl1 (the page keeps its place in the order).
    void set_page_visible(QWidget* page, bool visible);
    bool page_visible(QWidget* page) const;

private:
    void build_pages();
    void build_menu();
    void build_status_bar();
};
