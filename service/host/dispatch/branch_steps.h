#pragma once
// Branch steps of the dispatcher that choose between two pipeline steps by the item's content.
// Each returns a step for `TQueueDispatcher::set_branch`; it succeeds when the chosen steps do.

#include "service/core/log_callback.h"
#include "service/core/queues/queue_objects.h"

#include <functional>

// FMS: an item with an ISSI (trimmed, not empty) is searched by ISSI, after the line
// "nutze ISSI [%s]"; otherwise by its identifier.
std::function<bool(TFMS_QueueObject&)>
fms_branch(TLogCallback log, std::function<bool(const TFMS_QueueObject&)> search_issi,
           std::function<bool(const TFMS_QueueObject&)> search_kennung);

// SDS: the SDS search, then, while text recognition is switched on, text recognition of the
// item's text ("starte Texterkennung"); a status (service "13") has no text to recognise
// ("keine Texterkennung für Status").
std::function<bool(TSDS_QueueObject&)> sds_branch(TLogCallback log,
                                                  std::function<bool(const TSDS_QueueObject&)> search,
                                                  std::function<bool()> texterkennung_aktiv,
                                                  std::function<bool(const TSDS_QueueObject&)> texterkennung);

// SDS requests: a status row (`Ftyp` 1) goes to the status forwarding, every other row to the
// text forwarding.
std::function<bool(TSDS_API_QueueObject&)>
sds_api_branch(std::function<bool(const TSDS_API_QueueObject&)> status_to_api,
               std::function<bool(const TSDS_API_QueueObject&)> sds_to_api);
