#pragma once
// How a log line names one alarm-API request: its source, its group and its masked API key.

#include <QString>

struct TBVHTTP_QueueObject;

// "Quelle:[...] Gruppe:[...] APIKey:[...]"; the source is the request's action word when no
// source was noted, the key is masked.
QString request_about(const TBVHTTP_QueueObject& request);
