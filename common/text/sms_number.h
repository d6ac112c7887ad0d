#pragma once
// The telephone numbers an SMS may go to: after trimming, an optional "+" and 1 to 20 digits.
// Anything else is refused before it reaches a modem.

#include <QString>

// True when the trimmed text is such a number.
bool sms_number_valid(const QString& number);
