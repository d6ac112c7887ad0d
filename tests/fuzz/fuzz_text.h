#pragma once
// Texts of the text entries: bytes read as UTF-8, or as raw UTF-16 (which may hold lone surrogates,
// as a decoded UCS-2 alarm text can).

#include <QByteArray>
#include <QString>
#include <cstring>

namespace fuzz {

inline QString text_of(const QByteArray& bytes, bool utf16) {
    if (!utf16)
        return QString::fromUtf8(bytes);
    QString text(bytes.size() / 2, Qt::Uninitialized);
    std::memcpy(text.data(), bytes.constData(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
    return text;
}

} // namespace fuzz
