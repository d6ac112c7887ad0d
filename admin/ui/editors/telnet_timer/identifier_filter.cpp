/*
 * Restricts what the user types into a line edit to ASCII letters and digits, at most 15. attach
 * creates a filter parented to the edit. The filter reacts to textEdited only, so text the program
 * sets is left as it is.
 */
#include "admin/ui/editors/telnet_timer/identifier_filter.h"

#include <QLineEdit>

#include <algorithm>

namespace {

// Only the ASCII ranges pass, so letters such as "ä" are dropped.
bool identifier_char(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

// The letters and digits of text, at most TIdentifierFilter::kMaxLength.
QString identifier_text(const QString& text) {
    QString kept;
    for (const QChar c : text)
        if (identifier_char(c))
            kept.append(c);
    return kept.left(TIdentifierFilter::kMaxLength);
}

} // namespace

void TIdentifierFilter::attach(QLineEdit* edit) {
    new TIdentifierFilter(edit);
}

TIdentifierFilter::TIdentifierFilter(QLineEdit* edit) : QObject(edit), edit_(edit) {
    connect(edit, &QLineEdit::textEdited, this, &TIdentifierFilter::edited);
}

// Example: the text "ab-c" with the cursor at 3 keeps "abc", and the cursor moves to 2, the number
// of kept characters in "ab-", so it stays before "c".
void TIdentifierFilter::edited(const QString& text) {
    const QString kept = identifier_text(text);
    // setText does not emit textEdited, so the rewrite below does not call this slot again.
    if (kept == text)
        return;
    // The cursor stays behind the characters kept before it.
    const int cursor = int(identifier_text(text.left(edit_->cursorPosition())).size());
    edit_->setText(kept);
    // The limit covers a cursor count beyond the 15 kept characters.
    edit_->setCursorPosition(std::min(cursor, int(kept.size())));
}
