#pragma once

#include <QDialog>

class QShowEvent;

// An editing dialog whose FormShow fills its controls from its fields each time the dialog is
// shown (exec()); a show that the window system repeats on its own does not run it again. Tab
// follows its layout.
class TFormDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFormDialog(QWidget* parent = nullptr);

    virtual void FormShow() = 0;

protected:
    void showEvent(QShowEvent* event) override;
};
