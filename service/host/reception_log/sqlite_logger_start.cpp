// Row 2 of the start and the last worker of the stop: the reception logger.
#include "service/host/bvwinservice.h"

// [logging] sqlite: logging.sqlite in the program directory; the intakes' records go to it from
// now on.
void TBVWinService::create_sqlite_logger() {
    SQLiteLoggerThread = std::make_unique<TSQLiteLoggerThread>(ReceptionLog.attach());
    SQLiteLoggerThread->FFileDir = program_dir();
    SQLiteLoggerThread->FFilename = QStringLiteral("logging");
    SQLiteLoggerThread->Fdebuglevel = debug_level();
    SQLiteLoggerThread->LoggingData = [this](const QString& text) { workData_SQLiteLogger_logging(text); };
    SQLiteLoggerThread->start();
}

// "beende SQLiteLoggerThread": producers are refused from here on, the queued records are
// written, then the thread ends.
void TBVWinService::stop_sqlite_logger() {
    if (!SQLiteLoggerThread)
        return;
    stop_in_steps(QStringLiteral("beende SQLiteLoggerThread"), [this] {
        ReceptionLog.detach();
        SQLiteLoggerThread->stop();
    });
    SQLiteLoggerThread.reset();
}
