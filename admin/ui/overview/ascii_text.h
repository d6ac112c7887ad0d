#pragma once

#include <QString>

// The letters A to Z turned into a to z; every other character stays as it is.
QString ascii_lower(const QString& text);

// Compares two texts with the letters a to z equal to A to Z and every other character by its code;
// below 0 when a comes first, 0 when equal, above 0 when b comes first (a prefix comes first).
int ascii_compare_text(const QString& a, const QString& b);
