#pragma once
// Kinds of the decoder telnet clients and of the lines the FMS32 program sends.

#include <QMetaType>

// Which decoder program a client serves.
enum TTelnetSender { FMS32, MONITORD, POC32 };

// Kind of an FMS32 line, from its first field.
enum TFMS32Kommando { FMSTlg, ZVEI, POC };

Q_DECLARE_METATYPE(TTelnetSender)
Q_DECLARE_METATYPE(TFMS32Kommando)
