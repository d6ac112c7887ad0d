#pragma once
// Where the start's replay of the journal hands its telegrams: the alarm records of the intakes, the
// IO-Warrior intake for an input that was switched on, and the decoder router for a telegram that
// was read and not yet accepted.

#include "service/core/journal/journal_telegram.h"

class TBVWinService;

TJournalReplay journal_replay_targets(TBVWinService& svc);
