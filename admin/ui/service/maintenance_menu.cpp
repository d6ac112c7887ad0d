/*
 * Routes the maintenance menu's commands to their workers. Each service and monitord item opens a
 * modal status dialog with a job number while the item is disabled. The backup item runs
 * create_backup and reports the outcome in a self-closing notice. The remote-maintenance item
 * resolves the configured program and launches it. The GSM send button hands the test SMS to the
 * IPC client. Program directory and settings are read from the shared context each time a handler
 * runs.
 */
#include "admin/ui/service/maintenance_menu.h"

#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/autoclose_form.h"
#include "admin/ui/service/backup.h"
#include "admin/ui/service/ipc_client.h"
#include "admin/ui/service/remote_maintenance.h"
#include "admin/ui/service/service_status_dialog.h"
#include "admin/ui/settings/admin_settings.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The two services the job dialogs control; kAlarmService is also the dialog's own default
// servicename.
const QString kAlarmService = QStringLiteral("BVWinService");
const QString kMonitord = QStringLiteral("BVmonitord");

// The shell sets the menu items after construction, so any of them may still be null; every enable
// or disable goes through this check.
void set_enabled(QAction* item, bool enabled) {
    if (item)
        item->setEnabled(enabled);
}

} // namespace

TMaintenanceMenu::TMaintenanceMenu(TAdminContext& context, QObject* parent)
    : QObject(parent), context_(context) {}

void TMaintenanceMenu::run_service_job(QAction* item, const QString& service, int job) {
    set_enabled(item, false);
    {
        // The inner scope destroys the dialog before the item is enabled again.
        Tfrm_service_status dialog(context_.dialog_parent());
        dialog.servicename = service;
        dialog.job = job;
        // exec() returns only after the dialog closes, which is after the job and its result,
        // either by OK or by the countdown.
        dialog.exec();
    }
    set_enabled(item, true);
}

void TMaintenanceMenu::mi_service_startClick() {
    run_service_job(mi_service_start, kAlarmService, 1);
}

void TMaintenanceMenu::mi_service_stopClick() {
    run_service_job(mi_service_stop, kAlarmService, 0);
}

void TMaintenanceMenu::mi_service_restartClick() {
    run_service_job(mi_service_restart, kAlarmService, 2);
}

void TMaintenanceMenu::mi_monitord_startClick() {
    run_service_job(mi_monitord_start, kMonitord, 1);
}

void TMaintenanceMenu::mi_monitord_stopClick() {
    run_service_job(mi_monitord_stop, kMonitord, 0);
}

void TMaintenanceMenu::mi_monitord_restartClick() {
    run_service_job(mi_monitord_restart, kMonitord, 2);
}

void TMaintenanceMenu::mi_backup_createClick() {
    set_enabled(mi_backup_create, false);
    // The backup runs synchronously before the notice appears, and its bool alone picks the
    // notice's text.
    const bool ok = create_backup(context_.program_dir(), context_.settings().backup_dir);
    {
        Tfrm_autoclose notice(context_.dialog_parent());
        notice.setWindowTitle(QStringLiteral("Hinweis"));
        notice.seconds_to_close = 10;
        notice.text = ok ? QStringLiteral("Das Backup wurde erfolgreich ausgeführt!")
                         : QStringLiteral("Das Backup konnte nicht ausgeführt werden!");
        notice.exec();
    }
    set_enabled(mi_backup_create, true);
}

void TMaintenanceMenu::mi_fernwartungClick() {
    // The path is resolved anew on every click; the bool result is dropped because
    // start_fernwartung logs its own failure reason.
    start_fernwartung(fernwartung_program(context_.program_dir(), context_.settings().fernwartung_programm),
                      context_.program_dir());
}

void TMaintenanceMenu::btn_gsm_sendClick(TIpcClient* client, QPushButton& button, const QLineEdit& number,
                                         QPlainTextEdit& memo) {
    // Without a client nothing is sent and the memo keeps its text, as it does after a failed
    // send, so the text can be sent again.
    button.setEnabled(false);
    if (client && client->send_sms(number.text(), memo.toPlainText()))
        memo.clear();
    button.setEnabled(true);
}
