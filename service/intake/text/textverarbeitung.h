#pragma once
// Text processing: turns a received message text into a new message text and the incident
// fields of an alarm-API request, by a configuration (table textverarbeitung) and its extraction
// rules (table textverarbeitung_zeile). It keeps no state between calls and runs in its caller's
// thread; text recognition builds on the helpers below.

#include "service/core/forwarding/textverarbeitung_result.h"
#include "service/core/log_callback.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

class TPipelineContext;

// The message cut into lines, with the separator the lines are joined by again.
struct TTextLines {
    QStringList lines;
    QString separator;
    // Every line followed by the separator, the last line included.
    QString joined() const;
};

// Blocks "$1" to "$15" of a text, in marker order: each runs from its marker to the first "$i+1"
// after it (or to the end); a missing marker adds no block. Plain substring search, so "$1" also
// finds the start of "$10".
QStringList split_dollar_blocks(const QString& text);

// The text cut at each occurrence of a literal separator: empty pieces between two separators
// kept, an empty last piece dropped; an empty separator keeps the whole text as one line.
QStringList split_at_separator(const QString& text, const QString& separator);

// The message cut by a DELIMITER value: "$BLOCK" (dollar blocks), "CRLF" (line ends), any other
// value as a literal separator (empty pieces between two kept, an empty last piece dropped), an
// empty value: the whole text as one line.
TTextLines textverarbeitung_lines(const QString& text, const QString& delimiter);

// The text after a keyword: with a stop keyword, the joined text from the keyword (or after it
// when `remove` is set) up to the stop keyword; without one, the first line holding the keyword
// (the keyword taken out when `remove` is set). Empty when the keyword occurs in no line; trimmed.
QString get_text_from_list(const TTextLines& lines, const QString& keyword, bool remove,
                           const QString& stopkeyword, int debug_level = 0, const TLogCallback& log = {});

// Every match of a text-processing expression (case-insensitive, multi-line): without capture
// groups the last match, with groups the groups of every match run together. Raises
// TRegExprError for an invalid expression.
QString regex_groups(const QString& text, const QString& pattern);

// The assignments of one call: name=value entries in order, names without regard to case.
class TAssignmentList {
public:
    // Replaces the value of a present name; an empty value removes the entry.
    void set(const QString& name, const QString& value);
    QString value(const QString& name) const;
    int count() const { return int(entries_.size()); }
    QStringList lines() const { return entries_; }

private:
    qsizetype index_of(const QString& name) const;
    QStringList entries_;
};

class TTextverarbeitung {
public:
    explicit TTextverarbeitung(TPipelineContext& ctx) : ctx_(ctx) {}

    // Processes `nachricht` with the active configuration of that id; the empty record when there
    // is none, or when the text is empty.
    Ttextverarbeitung_result textverarbeitung_get_nachricht(const QString& nachricht, int configid);
    QString textverarbeitung_find_part(const QString& part, const TAssignmentList& assignments);
    QString textverarbeitung_find_sep(const QString& sep);

private:
    void apply_rule(const QVariantMap& rule, const TTextLines& lines, TAssignmentList& assignments,
                    Ttextverarbeitung_result& result);
    void build_message(const QVariantMap& config, const TAssignmentList& assignments,
                       Ttextverarbeitung_result& result);
    void log(const QString& line);

    TPipelineContext& ctx_;
};
