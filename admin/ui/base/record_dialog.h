#pragma once
// The one frame of the editing dialogs: a fixed-size modal window with only a close box, its form
// name as objectName and its caption; rows of a caption and a control in a grid (further layout
// below them where a dialog needs it); the buttons btn_cancel "abbrechen" (closes with Cancel, as
// Escape does) and btn_ok "übernehmen" (copies the controls into the record, then closes with OK);
// Tab follows the layout. The dialog edits one record, `data`: the caller sets it before exec(),
// the first show fills the controls from it, and "übernehmen" copies them back. A show that the
// window system repeats on its own (restoring a minimised window) fills nothing again, so what the
// user typed stays.

#include <QDialog>
#include <QString>

#include <functional>
#include <utility>

class QGridLayout;
class QLabel;
class QPushButton;
class QShowEvent;
class QVBoxLayout;

class TRecordDialogBase : public QDialog {
    Q_OBJECT
public:
    QPushButton* btn_cancel = nullptr;
    QPushButton* btn_ok = nullptr;

    // The record into the controls.
    virtual void FormShow() = 0;
    // "übernehmen": copy_back, then the store step (when set), then close with OK. A dialog that
    // refuses what was typed overrides accept_typed and returns false (it has said why); the
    // dialog then stays open, and so it does when the store step fails (a duplicate the database
    // refused): what was typed stays for the user to mend.
    void btn_okClick();
    // The step that stores `data` while the dialog is still open: true when stored; on false it has
    // shown why.
    void set_store(std::function<bool()> store) { store_ = std::move(store); }

protected:
    TRecordDialogBase(QWidget* parent, const char* form_name, const QString& caption);

    // The controls into the record.
    virtual void copy_back() = 0;
    // Whether what was typed may be taken (before copy_back); true unless a dialog says otherwise.
    virtual bool accept_typed() { return true; }

    // Adds a caption row below the grid's last: the caption (none when empty) and the control,
    // which gets name as objectName and this dialog as parent; returns the control.
    template <class W> W* add_row(const QString& caption, W* control, const char* name) {
        place_row(caption, control, name);
        return control;
    }
    // The same for a row that shows or hides with its caption (not empty): returns the
    // caption's label, named label_name when given.
    QLabel* add_caption_row(const QString& caption, QWidget* control, const char* name,
                            const char* label_name);
    // Adds a row of a caption (none when empty) and a control below the last row of a grid of
    // its own (on a page of the dialog); returns the caption's label (null without caption).
    static QLabel* add_grid_row(QGridLayout& grid, const QString& caption, QWidget* control);
    // The caption rows' grid, and the layout that holds it, for what a dialog places beside or
    // below the rows.
    QGridLayout& rows() const { return *rows_; }
    QVBoxLayout& body() const { return *body_; }
    // Adds the button row below everything; the constructor of a dialog calls it last.
    void add_buttons();

    void showEvent(QShowEvent* event) override;

private:
    QLabel* place_row(const QString& caption, QWidget* control, const char* name);

    QVBoxLayout* body_ = nullptr;
    QGridLayout* rows_ = nullptr;
    bool filled_ = false;
    std::function<bool()> store_;
};

// A dialog editing a record of type R.
template <class R> class TRecordDialog : public TRecordDialogBase {
public:
    R data{};

protected:
    using TRecordDialogBase::TRecordDialogBase;
};
