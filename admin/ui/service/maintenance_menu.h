#pragma once

#include <QObject>
#include <QString>

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TAdminContext;
class TIpcClient;

// The main window's maintenance commands: the menus "Dienst" and "monitord" (a status dialog per
// job), "Backup erzeugen", "Fernwartung" and the test SMS of "SMS-Versand über GSM-Modem". The
// shell sets the menu items and connects them to the handlers.
class TMaintenanceMenu : public QObject {
    Q_OBJECT
public:
    TMaintenanceMenu(TAdminContext& context, QObject* parent = nullptr);

    QAction* mi_service_start = nullptr;
    QAction* mi_service_stop = nullptr;
    QAction* mi_service_restart = nullptr;
    QAction* mi_monitord_start = nullptr;
    QAction* mi_monitord_stop = nullptr;
    QAction* mi_monitord_restart = nullptr;
    QAction* mi_backup_create = nullptr;

    void mi_service_startClick();
    void mi_service_stopClick();
    void mi_service_restartClick();
    void mi_monitord_startClick();
    void mi_monitord_stopClick();
    void mi_monitord_restartClick();
    void mi_backup_createClick();
    void mi_fernwartungClick();
    // "senden": sends number and memo through client; the memo is cleared only when it was sent.
    void btn_gsm_sendClick(TIpcClient* client, QPushButton& button, const QLineEdit& number,
                           QPlainTextEdit& memo);

private:
    // Disables item, runs the status dialog for service and job modally, enables item again.
    void run_service_job(QAction* item, const QString& service, int job);

    TAdminContext& context_;
};
