#include "service/receivers/decoders/fms32_telnet_thread.h"

namespace {

// True when `field` is a non-empty part of `word` (case-sensitive).
bool part_of(const QString& field, const QString& word) {
    return !field.isEmpty() && word.contains(field);
}

} // namespace

TFMS32TelnetThread::TFMS32TelnetThread(const QString& Host, int Port, int /*TimeOut*/, QObject* parent)
    : TTelnetThread(FMS32, Host, Port, parent) {}

void TFMS32TelnetThread::clearFields() {
    for (QString& f : FFeld)
        f.clear();
}

void TFMS32TelnetThread::assignFields(const QStringList& fields) {
    if (fields.isEmpty())
        return;
    // Later tests win; a first field that is part of no kind word keeps the kind of the line before.
    const QString& first = fields.first();
    if (part_of(first, QStringLiteral("FMSTlg")))
        FKommando = FMSTlg;
    if (part_of(first, QStringLiteral("POC")))
        FKommando = POC;
    if (part_of(first, QStringLiteral("ZVEI")))
        FKommando = ZVEI;
    if (fields.size() == 1) {
        FFeld[0] = first;
        return;
    }
    for (qsizetype i = 1; i < fields.size() && i <= FieldCount; ++i)
        FFeld[i - 1] = fields.at(i);
}

void TFMS32TelnetThread::ExportLine() {
    if (!startWaitOver())
        return;
    emit FMS32ExportData(FKommando, QStringList(FFeld.begin(), FFeld.end()));
}
