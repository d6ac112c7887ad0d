/*
 * Builds a power status from the kernel's power-supply entries: each entry under the root is
 * classified by its required "type" attribute, "Mains" or any "USB…" type as a line supply and
 * "Battery" as a battery, and every other type is read but ignored. Entries are visited in name
 * order. Every present battery can mark the system as discharging, but only the first present
 * battery supplies the percent and the flag. The AC line status is settled after the loop, because
 * it depends on all entries together.
 */
#include "common/platform/power_status.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace {

// One attribute of a supply, trimmed; a missing attribute is reported as absent.
struct TAttr {
    bool present = false;
    QString value;
};

// With required false, a missing attribute is not an error: `out` is reset to absent and empty,
// and the caller compares against an empty value.
bool read_attr(const QString& dir, const char* name, TAttr& out, QString& error, bool required) {
    const QString path = dir + QLatin1Char('/') + QLatin1String(name);
    QFile f(path);
    if (!f.exists()) {
        if (required) {
            error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(ENOENT)));
            return false;
        }
        out = {};
        return true;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    out.present = true;
    out.value = QString::fromUtf8(f.readAll()).trimmed();
    return true;
}

// The boundaries are 66, 33 and 5: 70 gives 1 (high), 50 gives 0 (no level flag), 20 gives 2 (low)
// and 3 gives 4 (critical).
int level_from_capacity(int capacity) {
    if (capacity > 66)
        return 1;
    if (capacity < 5)
        return 4;
    if (capacity < 33)
        return 2;
    return 0;
}

// "Normal", "Unknown" or an absent attribute give 0, the same as a capacity between 33 and 66.
int level_from_capacity_level(const QString& level) {
    if (level == QLatin1String("Full") || level == QLatin1String("High"))
        return 1;
    if (level == QLatin1String("Low"))
        return 2;
    if (level == QLatin1String("Critical"))
        return 4;
    return 0;
}

} // namespace

QString power_supply_root() {
    const QString env = qEnvironmentVariable("BVWINS_POWER_SUPPLY_DIR");
    return env.isEmpty() ? QStringLiteral("/sys/class/power_supply") : env;
}

bool GetSystemPowerStatus(const QString& root, TSystemPowerStatus& status, QString& error) {
    // The reset makes the defaults (255, 128, 255) the result for a missing root, and it keeps
    // flag 128 when no present battery is found.
    status = TSystemPowerStatus{};
    QDir dir(root);
    if (!dir.exists())
        return true;

    bool have_line_supply = false;
    bool line_online = false;
    bool battery_discharging = false;
    bool battery_chosen = false;

    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const QString entry = dir.filePath(name);
        const QFileInfo fi(entry);
        // QFileInfo::exists follows the link, so only a dangling link gets here; it is reported as
        // ENOENT rather than as an unreadable "type".
        if (fi.isSymLink() && !fi.exists()) {
            error = QStringLiteral("%1: %2").arg(entry, QString::fromLocal8Bit(std::strerror(ENOENT)));
            return false;
        }
        TAttr type;
        if (!read_attr(entry, "type", type, error, true))
            return false;
        if (type.value == QLatin1String("Mains") || type.value.startsWith(QLatin1String("USB"))) {
            have_line_supply = true;
            TAttr online;
            if (!read_attr(entry, "online", online, error, false))
                return false;
            if (online.value == QLatin1String("1"))
                line_online = true;
        } else if (type.value == QLatin1String("Battery")) {
            TAttr present;
            TAttr bat_status;
            if (!read_attr(entry, "present", present, error, false) ||
                !read_attr(entry, "status", bat_status, error, false))
                return false;
            // A battery without a "present" attribute counts as present; "0" skips it completely,
            // so it cannot mark the system as discharging either.
            if (present.present && present.value == QLatin1String("0"))
                continue;
            if (bat_status.value == QLatin1String("Discharging"))
                battery_discharging = true;
            if (battery_chosen)
                continue;
            battery_chosen = true;
            TAttr capacity;
            TAttr capacity_level;
            if (!read_attr(entry, "capacity", capacity, error, false) ||
                !read_attr(entry, "capacity_level", capacity_level, error, false))
                return false;
            bool ok = false;
            const int percent = capacity.value.toInt(&ok);
            int flag = 0;
            // The percent is clamped but the flag uses the raw value, so 120 gives 100 and flag 1;
            // a capacity that is missing or not a number gives 255 and falls back to
            // capacity_level.
            if (capacity.present && ok) {
                status.BatteryLifePercent = qBound(0, percent, 100);
                flag = level_from_capacity(percent);
            } else {
                status.BatteryLifePercent = 255;
                flag = level_from_capacity_level(capacity_level.value);
            }
            // The charging bit is added to the level: 40 while charging gives 8, and 70 gives 9.
            if (bat_status.value == QLatin1String("Charging"))
                flag += 8;
            status.BatteryFlag = flag;
        }
    }
    // Any line supply decides the status, even while a battery discharges; without one, a
    // discharging battery means 0 and anything else stays unknown.
    if (have_line_supply)
        status.ACLineStatus = line_online ? 1 : 0;
    else
        status.ACLineStatus = battery_discharging ? 0 : 255;
    return true;
}
