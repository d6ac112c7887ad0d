#pragma once
// The types of action items (column actionitem.TYP): what the administration program's item dialog
// offers and what the service's action-list executor runs.

enum TActionItemTyp { aiAUDIO = 1, aiTTS = 2, aiHTTP = 3, aiIOW = 4, aiWAIT = 5, aiMQTT = 6 };
