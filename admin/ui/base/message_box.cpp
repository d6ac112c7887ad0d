/*
 * Shows modal message boxes and Yes/No questions unless a hook set through the setters takes each
 * call instead. Both hooks live in function-local statics that are created on first use and
 * replaced by moving in a new function.
 */
#include "admin/ui/base/message_box.h"

#include <QMessageBox>

namespace {

TMessageBoxHook& hook() {
    static TMessageBoxHook h;
    return h;
}

TQuestionHook& question_hook() {
    static TQuestionHook h;
    return h;
}

// Error, and any value outside the enum, falls out of the switch to the critical icon.
QMessageBox::Icon icon_of(TBoxKind kind) {
    switch (kind) {
    case TBoxKind::Information:
        return QMessageBox::Information;
    case TBoxKind::Warning:
        return QMessageBox::Warning;
    case TBoxKind::Question:
        return QMessageBox::Question;
    case TBoxKind::Error:
        break;
    }
    return QMessageBox::Critical;
}

} // namespace

// As with the icon, Error and any unknown value end up with "Fehler".
QString box_caption(TBoxKind kind) {
    switch (kind) {
    case TBoxKind::Information:
        return QStringLiteral("Information");
    case TBoxKind::Warning:
        return QStringLiteral("Warnung");
    case TBoxKind::Question:
        return QStringLiteral("Bestätigung");
    case TBoxKind::Error:
        break;
    }
    return QStringLiteral("Fehler");
}

void show_message_box(QWidget* parent, TBoxKind kind, const QString& title, const QString& text) {
    // A set hook replaces the box entirely, and nothing is shown.
    if (hook()) {
        hook()(kind, title, text);
        return;
    }
    QMessageBox box(icon_of(kind), title, text, QMessageBox::Ok, parent);
    box.exec();
}

void show_message_box(QWidget* parent, TBoxKind kind, const QString& text) {
    show_message_box(parent, kind, box_caption(kind), text);
}

bool ask_question(QWidget* parent, TBoxKind kind, const QString& title, const QString& text) {
    if (question_hook())
        return question_hook()(kind, title, text);
    QMessageBox box(icon_of(kind), title, text, QMessageBox::Yes | QMessageBox::No, parent);
    // With No as the default, Enter alone declines; any result other than Yes counts as No.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool ask_question(QWidget* parent, TBoxKind kind, const QString& text) {
    return ask_question(parent, kind, box_caption(kind), text);
}

void set_message_box_hook(TMessageBoxHook hook_) {
    hook() = std::move(hook_);
}

void set_question_hook(TQuestionHook hook_) {
    question_hook() = std::move(hook_);
}
