#pragma once
// Number of a serial port from a setting such as "com3".

#include <QString>

// 0 unless port begins with the lower-case letters "com"; otherwise the rest as an integer,
// its low 16 bits; 0 when the rest is no integer.
quint16 comport_number(const QString& port);
