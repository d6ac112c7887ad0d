#include "admin/ui/base/message_box.h"

#include <QMessageBox>

namespace {

TMessageBoxHook& hook() {
    static TMessageBoxHook h;
    return h;
}

} // namespace

void show_message_box(QWidget* parent, TBoxKind kind, const QString& title, const QString& text) {
    if (hook()) {
        hook()(kind, title, text);
        return;
    }
    switch (kind) {
    case TBoxKind::Information:
        QMessageBox::information(parent, title, text);
        break;
    case TBoxKind::Warning:
        QMessageBox::warning(parent, title, text);
        break;
    case TBoxKind::Error:
        QMessageBox::critical(parent, title, text);
        break;
    }
}

void set_message_box_hook(TMessageBoxHook hook_) {
    hook() = std::move(hook_);
}
