#include "admin/ui/base/exclusive_edits.h"

#include <QLineEdit>

namespace {

void clear_on_text(QLineEdit& source, QLineEdit& other) {
    // Emptying the other field changes its text too; an empty text clears nothing, so the two
    // never empty each other in turn.
    QObject::connect(&source, &QLineEdit::textChanged, &other, [&other](const QString& text) {
        if (!text.isEmpty())
            other.clear();
    });
}

} // namespace

void clear_each_other(QLineEdit& first, QLineEdit& second) {
    clear_on_text(first, second);
    clear_on_text(second, first);
}
