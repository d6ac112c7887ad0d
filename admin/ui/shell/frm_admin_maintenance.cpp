// The main window's maintenance commands: the service menus, backup, remote maintenance, the IPC
// client with its test SMS, and "Beenden". The work is TMaintenanceMenu's and TIpcClient's.
#include "admin/ui/service/ipc_client.h"
#include "admin/ui/service/maintenance_menu.h"
#include "admin/ui/settings/general_page.h"
#include "admin/ui/shell/frm_admin.h"

#include <QAction>
#include <QPushButton>

// Hands the menu actions to TMaintenanceMenu and connects each one to its handler. It must run
// after build_menu, which creates the actions, and after build_pages, which creates the general
// page.
void Tfrm_admin::build_maintenance() {
    maintenance_ = new TMaintenanceMenu(*this, this);
    maintenance_->mi_service_start = mi_service_start;
    maintenance_->mi_service_stop = mi_service_stop;
    maintenance_->mi_service_restart = mi_service_restart;
    maintenance_->mi_monitord_start = mi_monitord_start;
    maintenance_->mi_monitord_stop = mi_monitord_stop;
    maintenance_->mi_monitord_restart = mi_monitord_restart;
    maintenance_->mi_backup_create = mi_backup_create;
    // Connects an action's triggered signal to a member of maintenance_, so the handler runs on
    // the menu object, not on the window.
    const auto on = [this](QAction* item, void (TMaintenanceMenu::*handler)()) {
        connect(item, &QAction::triggered, maintenance_, handler);
    };
    on(mi_service_start, &TMaintenanceMenu::mi_service_startClick);
    on(mi_service_stop, &TMaintenanceMenu::mi_service_stopClick);
    on(mi_service_restart, &TMaintenanceMenu::mi_service_restartClick);
    on(mi_monitord_start, &TMaintenanceMenu::mi_monitord_startClick);
    on(mi_monitord_stop, &TMaintenanceMenu::mi_monitord_stopClick);
    on(mi_monitord_restart, &TMaintenanceMenu::mi_monitord_restartClick);
    on(mi_backup_create, &TMaintenanceMenu::mi_backup_createClick);
    on(mi_fernwartung, &TMaintenanceMenu::mi_fernwartungClick);

    // If no TGeneralPage exists among the children, the SMS send button stays unconnected.
    if (auto* general = findChild<TGeneralPage*>()) {
        connect(general->btn_gsm_send, &QPushButton::clicked, this, [this, general] {
            // IPCClient.get() is read at click time: it is null until ipc_connect has run, for
            // example with [ipc] aktiv off.
            maintenance_->btn_gsm_sendClick(IPCClient.get(), *general->btn_gsm_send, *general->edt_gsm_number,
                                            *general->memo_gsm_text);
        });
    }
}

void Tfrm_admin::ipc_connect() {
    // Replacing the unique_ptr destroys any client created earlier; the port is converted to
    // quint16.
    IPCClient =
        std::make_unique<TIpcClient>(quint16(settings_.ipc.port), settings_.ipc.aktiv, settings_.debug.level);
    IPCClient->start();
}

void Tfrm_admin::mi_closeClick() {
    // close() sends a closeEvent, so FormClose runs from there.
    close();
}
