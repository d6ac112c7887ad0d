#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// The start-up splash: a borderless white window with the progress text and gauge, shown from the
// program entry until the main window exists.
class TFormSplash : public QWidget {
    Q_OBJECT
public:
    explicit TFormSplash(QWidget* parent = nullptr);

    // Sets the text and the gauge (0..100) and repaints at once.
    void update(int position, const QString& text);
    using QWidget::update;

    QLabel* static_progresstext = nullptr;
    QProgressBar* gauge_progress = nullptr;

signals:
    // Each update, in order (start-up tests follow the positions through it).
    void progress(int position, const QString& text);
};
