#pragma once
// Small helpers of the main window that pages, editors and dialogs share.

#include <QString>
#include <QStringList>

// Pin n (0..31) of an IO-Warrior as byte and bit: "0.0" for 0, "1.5" for 13, "3.7" for 31.
QString iow_port_to_string(int portnumber);

// The size of a file in bytes; -1 when it cannot be opened.
qint64 get_file_size(const QString& filename);

// Clears list and fills it with the computer's IPv4 addresses in dotted notation (loopback
// included). True when the network interfaces could be listed.
bool get_local_ip_addresses(QStringList& list);

// True when the program runs with the rights that service control needs (effective user root).
bool is_admin();
