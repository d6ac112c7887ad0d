#pragma once

#include <QColor>
#include <QDialog>
#include <QString>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

// "BVWinS-Dienst": starts, stops or restarts one service and shows each phase as a text and a
// coloured bar, then the state found afterwards (unknown, with the reason, when systemd cannot tell);
// closes itself sec_max seconds after the result unless "OK" is pressed first. The job starts once
// the dialog is shown; each blocking service-control routine runs in a worker thread while the
// dialog keeps painting, and the dialog cannot be closed while one runs.
class Tfrm_service_status : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_service_status(QWidget* parent = nullptr);

    int sec_elapsed = 0;
    int sec_max = 10;
    bool status = false;
    QString machine;
    QString servicename = QStringLiteral("BVWinService");
    int job = 2; // 0 stop, 1 start, 2 restart

    QLabel* pnl_status = nullptr;
    QFrame* shape_status = nullptr;
    QPushButton* btn_close = nullptr;
    QTimer* tmr_autoclose = nullptr;

    static const QColor kYellow;
    static const QColor kRed;
    static const QColor kDarkGreen;
    static const QColor kBrightGreen;
    static const QColor kGrey; // the state could not be read

    void do_stop();
    void do_start();
    void do_restart();
    void show_result();

signals:
    // Each phase as it is shown: the panel's text and the bar's colour.
    void phase(const QString& text, const QColor& colour);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void run_job();
    void show_phase(const QString& text, const QColor& colour);
    // Runs routine in a worker thread; the event loop runs meanwhile.
    bool run_blocking(const std::function<bool()>& routine);
    void tmr_autocloseTimer();

    bool started_ = false;
    bool busy_ = false;
};
