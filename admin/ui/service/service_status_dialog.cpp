/*
 * Runs one service job inside a modal dialog. showEvent queues run_job once through a zero-delay
 * timer, and run_job dispatches on job. show_phase draws each phase: it sets the label and the
 * bar's colour and emits phase. run_blocking hands every service-control call to run_in_worker and
 * sets busy_ meanwhile, and closeEvent and reject check that flag. show_result queries the final
 * state, enables OK and starts the one-second countdown.
 */
#include "admin/ui/service/service_status_dialog.h"

#include "admin/ui/base/run_in_worker.h"
#include "common/servicecontrol/unit_service.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// Bar colours: yellow for a pending step, red for stopping during a restart or for a stopped
// result, dark green for starting during a restart, bright green for running.
const QColor Tfrm_service_status::kYellow = QColor(255, 255, 0);
const QColor Tfrm_service_status::kRed = QColor(255, 0, 0);
const QColor Tfrm_service_status::kDarkGreen = QColor(0, 128, 0);
const QColor Tfrm_service_status::kBrightGreen = QColor(0, 255, 0);
const QColor Tfrm_service_status::kGrey = QColor(192, 192, 192);

Tfrm_service_status::Tfrm_service_status(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_service_status"));
    setWindowTitle(QStringLiteral("BVWinS-Dienst"));
    // These flags give a title bar with no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    pnl_status = new QLabel(QStringLiteral("aktueller Status"), this);
    pnl_status->setObjectName(QStringLiteral("pnl_status"));
    pnl_status->setMinimumWidth(260);
    pnl_status->setWordWrap(true);
    shape_status = new QFrame(this);
    shape_status->setObjectName(QStringLiteral("shape_status"));
    shape_status->setFixedHeight(16);
    shape_status->setAutoFillBackground(true);
    btn_close = new QPushButton(QStringLiteral("OK"), this);
    btn_close->setObjectName(QStringLiteral("btn_close"));
    // OK stays disabled until show_result, so the dialog cannot be dismissed by its button before
    // the final state is shown.
    btn_close->setEnabled(false);
    tmr_autoclose = new QTimer(this);
    tmr_autoclose->setObjectName(QStringLiteral("tmr_autoclose"));
    // Each one-second tick adds one to sec_elapsed in tmr_autocloseTimer.
    tmr_autoclose->setInterval(1000);

    auto* layout = new QVBoxLayout(this);
    // The dialog takes the size its text asks for, anew with each phase: a long reason (systemd
    // not reachable) wraps onto further lines and is never cut.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(pnl_status);
    layout->addWidget(shape_status);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn_close);
    layout->addLayout(buttons);

    connect(btn_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(tmr_autoclose, &QTimer::timeout, this, &Tfrm_service_status::tmr_autocloseTimer);
}

void Tfrm_service_status::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showEvent runs again whenever the dialog is shown anew; started_ limits the job to a single
    // run.
    if (started_)
        return;
    started_ = true;
    // Deferring the job to the event loop lets the dialog appear and paint before the first phase
    // starts.
    QTimer::singleShot(0, this, &Tfrm_service_status::run_job);
}

void Tfrm_service_status::closeEvent(QCloseEvent* event) {
    if (busy_) {
        // Ignoring the event keeps the dialog open while a worker call is still running.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void Tfrm_service_status::reject() {
    // Escape ends in reject; while busy_ is set, the call is swallowed.
    if (!busy_)
        QDialog::reject();
}

void Tfrm_service_status::run_job() {
    switch (job) {
    case 0:
        do_stop();
        break;
    case 1:
        do_start();
        break;
    case 2:
        do_restart();
        break;
    // An unknown job changes nothing; only the current state is queried and shown.
    default:
        break;
    }
    show_result();
}

void Tfrm_service_status::show_phase(const QString& text, const QColor& colour) {
    pnl_status->setText(text);
    QPalette palette = shape_status->palette();
    palette.setColor(QPalette::Window, colour);
    shape_status->setPalette(palette);
    emit phase(text, colour);
    // repaint draws at once rather than waiting for the next pass of the event loop.
    repaint();
}

bool Tfrm_service_status::run_blocking(const std::function<bool()>& routine) {
    busy_ = true;
    // busy_ covers exactly the span in which the event loop runs during the worker call, which is
    // when close and Escape can arrive.
    const bool result = run_in_worker(routine);
    busy_ = false;
    return result;
}

void Tfrm_service_status::do_stop() {
    show_phase(QStringLiteral("Status: stoppe Dienst..."), kYellow);
    // The routine's result is dropped; the outcome is judged only by the query in show_result.
    run_blocking([this] { return service_stop(machine, servicename); });
}

void Tfrm_service_status::do_start() {
    show_phase(QStringLiteral("Status: start Dienst..."), kYellow);
    run_blocking([this] { return service_start(machine, servicename); });
}

void Tfrm_service_status::do_restart() {
    show_phase(QStringLiteral("Status: prüfe aktuellen Status..."), kYellow);
    // A stop is attempted only when the service was found running, and the start always follows.
    // Example: a stopped service shows yellow "prüfe", then dark green "starte", then the result.
    status = run_blocking([this] { return service_running(machine, servicename); });
    if (status) {
        show_phase(QStringLiteral("Status: stoppe Dienst..."), kRed);
        run_blocking([this] { return service_stop(machine, servicename); });
    }
    show_phase(QStringLiteral("Status: starte Dienst..."), kDarkGreen);
    run_blocking([this] { return service_start(machine, servicename); });
}

void Tfrm_service_status::show_result() {
    setWindowTitle(QStringLiteral("Dienst: ") + servicename);
    pnl_status->setText(QStringLiteral("Status: prüfe..."));
    // The bar keeps its previous colour here, and that colour is emitted along with the new text.
    emit phase(pnl_status->text(), shape_status->palette().color(QPalette::Window));
    repaint();
    TServiceQuery found;
    // The lambda always returns true and passes its answer out through found, captured by
    // reference; found is still alive because run_blocking returns only after the routine has
    // finished.
    run_blocking([this, &found] {
        found = service_query(machine, servicename);
        return true;
    });
    // status is overwritten by this final query, whatever do_restart stored.
    status = found.state == SERVICE_STATE_RUNNING;
    if (status)
        show_phase(QStringLiteral("Status: gestartet"), kBrightGreen);
    else if (!found.error.isEmpty())
        // Whether the service runs is not known: never "beendet".
        show_phase(QStringLiteral("Status: unbekannt (systemd nicht erreichbar: %1)").arg(found.error),
                   kGrey);
    else
        show_phase(QStringLiteral("Status: beendet"), kRed);
    btn_close->setEnabled(true);
    tmr_autoclose->start();
}

void Tfrm_service_status::tmr_autocloseTimer() {
    // The timer is stopped during the tick and restarted only when counting goes on, so no tick
    // follows accept. Example with sec_max 10: the first tick shows "OK (9 Sek.)", and the tenth
    // shows "OK (0 Sek.)" and closes.
    tmr_autoclose->stop();
    ++sec_elapsed;
    btn_close->setText(QStringLiteral("OK (%1 Sek.)").arg(sec_max - sec_elapsed));
    btn_close->repaint();
    if (sec_elapsed >= sec_max) {
        accept();
        return;
    }
    tmr_autoclose->start();
}
