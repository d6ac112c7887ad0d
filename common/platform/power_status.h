#pragma once
// The computer's power status in the shape the power-supply watcher reads it: AC line status,
// battery flag and battery life percent, taken from the kernel's power-supply classes
// (/sys/class/power_supply, root BVWINS_POWER_SUPPLY_DIR).

#include <QString>

struct TSystemPowerStatus {
    int ACLineStatus = 255;       // 0 battery, 1 mains, 255 unknown (counts as mains)
    int BatteryFlag = 128;        // 1 high, 2 low, 4 critical, 8 charging, 128 no battery
    int BatteryLifePercent = 255; // 0..100, 255 unknown
};

// The root of the power-supply classes: BVWINS_POWER_SUPPLY_DIR or /sys/class/power_supply.
QString power_supply_root();

// Reads the status below `root`. A missing root is a machine without supplies. False with the
// system's message in `error` when an entry cannot be read (a broken link, an unreadable type).
bool GetSystemPowerStatus(const QString& root, TSystemPowerStatus& status, QString& error);
