/*
 * Maps the product ids of the three supported kinds to pin counts and report sizes, and chooses
 * the IO-Warrior backend from the environment.
 */
#include "common/iowkit/iowkit.h"

#include "common/iowkit/iowkit_backends.h"

#include <QDir>

// Unknown ids give 0, so a zero pin count marks a product this layer does not drive.
int iow_pin_count(int product_id) {
    switch (product_id) {
    case kIow40ProductId:
        return 32;
    case kIow24ProductId:
        return 16;
    case kIow56ProductId:
        return 50;
    default:
        return 0;
    }
}

int iow_report_size(int product_id) {
    switch (product_id) {
    case kIow40ProductId:
        return 5;
    case kIow24ProductId:
        return 3;
    case kIow56ProductId:
        return 8;
    default:
        return 0;
    }
}

QString iowkit_simulation_dir() {
    return qEnvironmentVariable("BVWINS_IOW_SIM_DIR");
}

// A variable that is set but empty counts as unset; `error` is left untouched when the layer
// loads.
std::unique_ptr<TIowKit> LoadIowKitAPI(QString* error) {
    const QString sim = iowkit_simulation_dir();
    if (!sim.isEmpty()) {
        if (!QDir(sim).exists()) {
            if (error)
                *error = QStringLiteral("simulation folder missing: %1").arg(sim);
            return nullptr;
        }
        return make_simulated_iowkit(sim);
    }
    return make_driver_iowkit(QStringLiteral("/dev/usb"));
}
