#pragma once
// API keys never appear whole in a log line: these helpers show the customer number instead.

#include <QString>

// Characters 5 to 10 (counted from 1) of the trimmed key; shorter keys give what is there.
QString customer_number(const QString& key);

// The text that stands for a key in log lines: the customer number between asterisks.
QString mask_apikey(const QString& key);

// Replaces every occurrence of the key (as given and trimmed) in a log line by its mask.
QString redact_apikey(const QString& line, const QString& key);
