#pragma once
// The frame of the tree editors' small dialogs: a fixed-size window with a caption, one row per
// field (a label and its control, whose objectName is the field's control name), and the buttons "abbrechen"
// (closes with Cancel) and "übernehmen" (copies the controls into the dialog's fields, then closes
// with OK); Tab goes down the rows to the buttons. The handler fills the fields before exec(); FormShow puts
// them into the controls when the dialog is shown.

#include <QDialog>
#include <QString>

class QGridLayout;
class QPushButton;
class QShowEvent;

class TRowDialog : public QDialog {
    Q_OBJECT
public:
    QPushButton* btn_cancel = nullptr;
    QPushButton* btn_ok = nullptr;

    // The fields into the controls (runs whenever the dialog is shown).
    virtual void FormShow() = 0;
    // "übernehmen": copy_back, then close with OK.
    void btn_okClick();

protected:
    TRowDialog(QWidget* parent, const QString& caption);

    // The controls into the fields.
    virtual void copy_back() = 0;

    // Adds a row with the label (none when empty) and the control, which gets name as objectName
    // and this dialog as parent; returns the control.
    template <class W> W* add_row(const QString& label, W* control, const QString& name) {
        place_row(label, control, name);
        return control;
    }
    // Adds the two buttons below the rows; the constructor of a dialog calls it last.
    void add_buttons();

    void showEvent(QShowEvent* event) override;

private:
    void place_row(const QString& label, QWidget* control, const QString& name);

    QGridLayout* rows_ = nullptr;
    int row_count_ = 0;
};
