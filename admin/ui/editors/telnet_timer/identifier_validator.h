#pragma once

#include <QValidator>

// The keyword field of telnet and timer rows: only the ASCII letters A to Z, a to z and the digits,
// at most 15. Whatever else is typed or pasted is dropped, and the text is cut to 15 characters,
// so a paste keeps its letters and digits.
class TIdentifierValidator : public QValidator {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 15;

    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override;

    // The text as the field keeps it: the letters and digits, at most kMaxLength.
    static QString identifier_text(const QString& text);
};
