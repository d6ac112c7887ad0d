#pragma once
// The two record shapes of a networked pager receiver, read from one block of text (one character
// per byte). The block is split at CR only:
// - five items (four lines, each ended by CR LF): info = the third, text = the fourth, both
//   without CR and LF;
// - two items (one line ended by CR LF): after the first two consecutive blanks of the first
//   item, info = the next 9 characters, one character skipped, text = the rest; no two blanks,
//   no record.
// Any other count gives no record. The text's 7-bit umlaut substitutes are converted.

#include <QString>
#include <QStringList>
#include <optional>

struct TMelderIPRecord {
    QString info;
    QString text;
    bool operator==(const TMelderIPRecord&) const = default;
};

struct TMelderIPResult {
    QStringList log; // the trace lines (from debug level 6)
    std::optional<TMelderIPRecord> record;
};

TMelderIPResult melderip_record(const QString& block, int debuglevel);

// "{" ä, "|" ö, "}" ü, "[" Ä, "\" Ö, "]" Ü, "~" ß, each replaced everywhere, in this order.
QString melderip_umlauts(QString text);
