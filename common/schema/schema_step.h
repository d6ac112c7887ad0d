#pragma once

#include <QString>

// One numbered step of a table's schema: statements separated by "[EXEC]" in SQLite's dialect.
// Step 1 creates the table; every later step ends with the update of its row in tabellenversion.
struct TSchemaStep {
    QString script;
    // A table rebuild (create new, copy, drop, rename, recreate indexes): when one of its
    // statements fails, the whole step is rolled back and the version stays where it was.
    bool rebuild = false;
};
