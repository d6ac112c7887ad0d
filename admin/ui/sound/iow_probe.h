#pragma once

#include <QStringList>

class TAdminContext;

// The IO-Warrior device probe at start: loads the device layer (LoadIowKitAPI), logs its version,
// appends the serial number of every attached device to `IOW_List` in the layer's order and logs
// them ("SN(1) [..]", "Anzahl [n]", "SN(2) [..]", ...), then closes the devices and unloads the
// layer. A layer that does not load logs "!!! LoadIowKitAPI Fehler" and lists nothing.
void read_iow_devices(TAdminContext& context, QStringList& IOW_List);
