// The operating report of the maintenance timer goes through the test-alarm supervision.
#include "service/host/maintenance/service_maintenance.h"
#include "service/intake/checkevent/checkevent_supervision.h"

void TServiceMaintenance::qualify_search() {
    CheckEvents.qualify_search();
}
