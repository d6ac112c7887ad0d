#pragma once
// The vehicle-status filter: a status passes when it is exactly one of the texts "0" … "9" and
// the switch fzg_<digit> of its section is set. Letters, longer texts and the empty text never pass.

#include <QString>
#include <array>

inline bool status_passes(const QString& status, const std::array<bool, 16>& fzg) {
    if (status.size() != 1)
        return false;
    const QChar c = status.at(0);
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
        return false;
    return fzg[static_cast<size_t>(c.unicode() - '0')];
}
