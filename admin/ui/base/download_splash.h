#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// "Brevant Download": the progress of the current file (detail) and of all files (master).
class TFormDownloadSplash : public QDialog {
    Q_OBJECT
public:
    explicit TFormDownloadSplash(QWidget* parent = nullptr);

    void update_detail(int position, const QString& text);
    void update_master(int position, const QString& text);
    void update_progress_detail(int position);
    void update_progress_master(int position);
    void update_text_detail(const QString& text);

    QLabel* lbl_detail = nullptr;
    QProgressBar* gauge_progress_detail = nullptr;
    QLabel* lbl_master = nullptr;
    QProgressBar* gauge_progress_master = nullptr;
};
