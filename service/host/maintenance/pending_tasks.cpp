// Maintenance tasks whose lists or steps come with later features. Their timing and their
// "-Check" lines run already (maintenance_timer.cpp); each feature replaces its definition here
// with its own in its own files.
#include "service/core/alarms/alarm_list.h"
#include "service/core/pipeline_context.h"
#include "service/core/weblog/weblog.h"
#include "service/host/maintenance/service_maintenance.h"
#include "service/intake/texterkennung/te_double_list.h"

// The doubles of text recognition older than 30 seconds.
void TServiceMaintenance::Delete_Old_TE_Double(const QDateTime& now) {
    try {
        TexterkennungDoubleList.delete_old(now, ctx_.debug_level(),
                                           [this](const QString& line) { ctx_.writelog(line); });
    } catch (const std::exception& e) {
        ctx_.writelog(
            QStringLiteral("!!! Error Delete_Old_TE_Double: [%1]").arg(QString::fromLocal8Bit(e.what())));
    }
}
