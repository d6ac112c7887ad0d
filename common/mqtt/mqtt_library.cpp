#include "common/mqtt/mqtt_library.h"

#include <mosquitto.h>

namespace {

struct TMqttLibrary {
    TMqttLibrary() { mosquitto_lib_init(); }
    ~TMqttLibrary() { mosquitto_lib_cleanup(); }
    TMqttLibrary(const TMqttLibrary&) = delete;
    TMqttLibrary& operator=(const TMqttLibrary&) = delete;
};

} // namespace

void mqtt_library_init() {
    // A function-local static: initialised once, thread-safe, released at process exit.
    static TMqttLibrary library;
}
