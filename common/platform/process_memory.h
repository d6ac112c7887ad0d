#pragma once
// Memory that the running process uses, from /proc/self/status.

#include <QtGlobal>

// Resident memory of the process in bytes (VmRSS); 0 when it cannot be read.
qint64 memory_used();
