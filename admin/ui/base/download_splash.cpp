/*
 * A two-bar progress window for downloads: the detail bar and label track the current file, the
 * master bar and label the whole run. Callers push positions (0 to 100) and texts through the
 * update methods. Each method repaints at once, so the window refreshes even while the caller
 * keeps the event loop busy.
 */
#include "admin/ui/base/download_splash.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

// Both bars share this look: range 0 to 100 and a lime highlight for the filled part.
QProgressBar* lime_gauge(QWidget* parent, const char* name) {
    auto* gauge = new QProgressBar(parent);
    gauge->setObjectName(QLatin1String(name));
    gauge->setRange(0, 100);
    QPalette lime = gauge->palette();
    lime.setColor(QPalette::Highlight, QColor(0, 255, 0));
    gauge->setPalette(lime);
    return gauge;
}

QLabel* label(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

TFormDownloadSplash::TFormDownloadSplash(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FormDownloadSplash"));
    setWindowTitle(QStringLiteral("Brevant Download"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    resize(300, 101);
    lbl_detail = label(this, "lbl_detail");
    gauge_progress_detail = lime_gauge(this, "gauge_progress_detail");
    lbl_master = label(this, "lbl_master");
    gauge_progress_master = lime_gauge(this, "gauge_progress_master");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbl_detail);
    layout->addWidget(gauge_progress_detail);
    layout->addWidget(lbl_master);
    layout->addWidget(gauge_progress_master);
    // Starts both bars at 0 with empty labels.
    update_detail(0, QString());
    update_master(0, QString());
}

void TFormDownloadSplash::update_detail(int position, const QString& text) {
    lbl_detail->setText(text);
    update_progress_detail(position);
}

void TFormDownloadSplash::update_master(int position, const QString& text) {
    lbl_master->setText(text);
    update_progress_master(position);
}

void TFormDownloadSplash::update_progress_detail(int position) {
    gauge_progress_detail->setValue(position);
    // repaint() draws right away instead of waiting for the event loop.
    repaint();
}

void TFormDownloadSplash::update_progress_master(int position) {
    gauge_progress_master->setValue(position);
    repaint();
}

void TFormDownloadSplash::update_text_detail(const QString& text) {
    lbl_detail->setText(text);
    repaint();
}
