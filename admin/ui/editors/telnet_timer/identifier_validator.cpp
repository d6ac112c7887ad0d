/*
 * Validates the identifier field by rewriting the input to its ASCII letters and digits, at most
 * 15, and always reports Acceptable; identifier_text applies the same rewrite to any text.
 */
#include "admin/ui/editors/telnet_timer/identifier_validator.h"

namespace {

bool identifier_char(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

} // namespace

QValidator::State TIdentifierValidator::validate(QString& input, int& pos) const {
    QString kept;
    int kept_pos = 0;
    for (int i = 0; i < input.size(); ++i) {
        if (!identifier_char(input.at(i)))
            continue;
        // Example: input "a b" with pos 2 gives kept "ab" and pos 1, so the cursor stays after
        // "a".
        if (i < pos)
            ++kept_pos;
        kept.append(input.at(i));
    }
    kept.truncate(kMaxLength);
    input = kept;
    pos = std::min(kept_pos, int(kept.size()));
    return Acceptable;
}

QString TIdentifierValidator::identifier_text(const QString& text) {
    QString kept = text;
    int pos = 0;
    // Only the rewritten text is wanted, so the cursor starts at 0 and is ignored.
    TIdentifierValidator().validate(kept, pos);
    return kept;
}
