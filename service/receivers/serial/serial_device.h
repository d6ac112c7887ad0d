#pragma once
// Where a serial-port setting points. A setting "comN" names the device <serial dir>/comN (the
// station's udev rules create comN links in /dev; BVWINS_SERIAL_DIR names another directory,
// for tests); a setting that starts with "/" is a device path as it stands; any other name is a
// device in the serial directory.

#include <QString>

// The serial directory: $BVWINS_SERIAL_DIR when set and not empty, else "/dev". Read once.
QString serial_dir();
// The device path of a setting, within `dir`. An empty setting gives an empty path.
QString serial_device_path(const QString& setting, const QString& dir);
