/*
 * Resolves a serial-port setting to a device path: empty and absolute settings pass unchanged,
 * other names join the directory with one slash, so "com3" in "/dev/" gives "/dev/com3".
 */
#include "service/receivers/serial/serial_device.h"

QString serial_dir() {
    static const QString dir = [] {
        QString d = qEnvironmentVariable("BVWINS_SERIAL_DIR");
        return d.isEmpty() ? QStringLiteral("/dev") : d;
    }();
    return dir;
}

QString serial_device_path(const QString& setting, const QString& dir) {
    const QString name = setting.trimmed();
    if (name.isEmpty() || name.startsWith(u'/'))
        return name;
    return dir.endsWith(u'/') ? dir + name : dir + u'/' + name;
}
