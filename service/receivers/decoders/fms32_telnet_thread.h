#pragma once
// Client of the FMS32 decoder program: TAB-separated lines whose first field names the kind
// ("FMSTlg", "ZVEI", "POC"); Feld1 … Feld15 are the fields after it.

#include "service/receivers/decoders/telnet_thread.h"

#include <array>

class TFMS32TelnetThread : public TTelnetThread {
    Q_OBJECT
public:
    static constexpr int FieldCount = 15;

    // `TimeOut` is not used (the connect time-out is ConnectTimeout).
    TFMS32TelnetThread(const QString& Host, int Port, int TimeOut, QObject* parent = nullptr);

signals:
    // One accepted line: the kind and Feld1 … Feld15 (Feld.at(0) is Feld1; always 15 entries).
    void FMS32ExportData(TFMS32Kommando Kommando, const QStringList& Feld);

protected:
    QChar fieldSeparator() const override { return u'\t'; }
    void clearFields() override;
    void assignFields(const QStringList& fields) override;
    void ExportLine() override;

private:
    std::array<QString, FieldCount> FFeld;
    TFMS32Kommando FKommando = FMSTlg;
};
