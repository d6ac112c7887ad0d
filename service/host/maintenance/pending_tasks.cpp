// Maintenance tasks whose lists or steps come with later features. Their timing and their
// "-Check" lines run already (maintenance_timer.cpp); each feature replaces its definition here
// with its own in its own files:
// - the doubles of text recognition (list TexterkennungDoubleList, 30 seconds),
// - the operating report of the test-alarm supervision.
#include "service/core/alarms/alarm_list.h"
#include "service/core/pipeline_context.h"
#include "service/core/weblog/weblog.h"
#include "service/host/maintenance/service_maintenance.h"

void TServiceMaintenance::Delete_Old_TE_Double(const QDateTime& /*now*/) {}

void TServiceMaintenance::qualify_search() {}
