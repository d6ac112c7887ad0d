/*
 * Probes the devices with one TIowKit, held in a unique_ptr for the whole call. A thrown exception
 * and a null result from LoadIowKitAPI both end in the error log and an early return. Otherwise
 * the handle of the first opened device starts the list, and further devices are fetched by their
 * number.
 */
#include "admin/ui/sound/iow_probe.h"

#include "admin/ui/base/admin_context.h"
#include "common/iowkit/iowkit.h"

#include <exception>
#include <memory>

namespace {

// The driver numbers at most 16 devices.
constexpr int kMaxDevices = 16;

// A serial number is cut to its first eight characters; a shorter one stays as it is.
QString serial_of(const TIowKit& kit, int handle) {
    return kit.IowKitGetSerialNumber(handle).left(8);
}

} // namespace

void read_iow_devices(TAdminContext& context, QStringList& IOW_List) {
    std::unique_ptr<TIowKit> kit;
    try {
        QString error;
        kit = LoadIowKitAPI(&error);
    } catch (const std::exception& e) {
        context.admin_log(
            QStringLiteral("!!! LoadIowKitAPI Fehler:[%1]").arg(QString::fromLocal8Bit(e.what())));
        kit.reset();
    }
    // Also reached after the catch, so an exception logs two lines: the one with e.what(), then
    // this plain one.
    if (!kit) {
        context.admin_log(QStringLiteral("!!! LoadIowKitAPI Fehler"));
        return;
    }
    context.admin_log(QStringLiteral("LoadIowKitAPI erfolgreich Version [%1]").arg(kit->IowKitVersion()));
    // A zero handle means no device was opened: nothing is logged or listed, but the close below
    // still runs.
    const int first = kit->IowKitOpenDevice();
    if (first != 0) {
        const QString serial = serial_of(*kit, first);
        context.admin_log(QStringLiteral("SN(%1) [%2]").arg(1).arg(serial));
        IOW_List.append(serial);
        const int count = kit->IowKitGetNumDevs();
        context.admin_log(QStringLiteral("Anzahl [%1]").arg(count));
        // Numbering starts at 2 because device 1 came from the open. A count of 5 lists devices 1
        // to 5; a count of 20 stops at 16.
        for (int i = 2; i <= count && i <= kMaxDevices; ++i) {
            const QString next = serial_of(*kit, kit->IowKitGetDeviceHandle(i));
            context.admin_log(QStringLiteral("SN(%1) [%2]").arg(i).arg(next));
            IOW_List.append(next);
        }
    }
    kit->IowKitCloseDevice();
}
