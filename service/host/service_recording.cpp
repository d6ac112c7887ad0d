// On-demand recordings of the sound cards.
#include "service/host/bvwinservice.h"

// Starts a recording under `name` on sound card `device`. The sound-card recorders are not part
// of this service yet: nothing is recorded, and the noted name finds no file.
void TBVWinService::start_recording_ondemand(const QString& name, int device) {
    Q_UNUSED(name);
    Q_UNUSED(device);
}
