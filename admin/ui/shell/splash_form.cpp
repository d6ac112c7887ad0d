/*
 * Builds the start-up splash as a fixed 265×144 white frameless window, centred on the primary
 * screen, with a centred status text over a 0..100 progress bar. update() is the one way to report
 * progress: it sets both controls, paints at once and emits the same values as progress. The
 * constructor already calls it, with position 1.
 */
#include "admin/ui/shell/splash_form.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

TFormSplash::TFormSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("FormSplash"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setFixedSize(265, 144);
    static_progresstext = new QLabel(QStringLiteral("Status"), this);
    static_progresstext->setObjectName(QStringLiteral("static_progresstext"));
    static_progresstext->setAlignment(Qt::AlignCenter);
    gauge_progress = new QProgressBar(this);
    gauge_progress->setObjectName(QStringLiteral("gauge_progress"));
    gauge_progress->setRange(0, 100);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(static_progresstext);
    layout->addWidget(gauge_progress);
    // Without a primary screen the window stays where it was created.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    update(1, QStringLiteral("initialisiere..."));
}

void TFormSplash::update(int position, const QString& text) {
    static_progresstext->setText(text);
    gauge_progress->setValue(position);
    // repaint() paints synchronously, so the new state shows even while start-up work keeps the
    // event loop from running.
    repaint();
    emit progress(position, text);
}
