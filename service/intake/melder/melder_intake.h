#pragma once
// The pager receivers' intake: every text of a serial (1 to 6) or networked (1 to 6) pager
// receiver is matched at once, in the delivering thread, against the active rows of table
// `melder`; each matching row gets its alarm record and its group alarms through the forwarding.
// There is no double test and no queue. Rows with a check interval never match.
//
// Table `melder` is made only by the administration program: a text that arrives without it logs
// "!!! alarm_melder_search " with the reason and nothing else happens.

#include <QString>

class TAlarmForwarding;
class TPipelineContext;

// A pager text cut by a row's delimiter.
struct TMelderCut {
    bool found = false; // the delimiter occurs in the text
    QString kennung;    // the identifier part: the text before it, trimmed
    QString alarmtext;  // the text part after it, trimmed; the whole text when empty
};

// Cuts at the first occurrence of `delimiter` (case-sensitive; an empty delimiter is never found).
TMelderCut melder_cut(const QString& text, const QString& delimiter);
// A row matches when its KENNUNG is "*", or equals the identifier part or the info text (case
// sensitive; empty parts never equal).
bool melder_row_matches(const QString& row_kennung, const QString& kennung, const QString& info);

class TMelderIntake {
public:
    TMelderIntake(TPipelineContext& ctx, TAlarmForwarding& forwarding) : ctx_(ctx), forwarding_(forwarding) {}

    // melder_dataevent1 .. 6: serial receiver n (1 to 6).
    void melder_dataevent(int n, const QString& data, const QString& identifier);
    // melderip_dataevent1 .. 6: networked receiver n (1 to 6).
    void melderip_dataevent(int n, const QString& data, const QString& info, const QString& identifier);

    void alarm_melder_add(const QString& alarmtext, const QString& info, int sub, bool networked,
                          const QString& identifier);
    // Never throws: a failure of the rows' query ends the search with "!!! alarm_melder_search ";
    // a failure of one row's forwarding is logged the same way and the next row follows.
    void alarm_melder_search(const QString& alarmtext, const QString& info, int sub, bool networked,
                             const QString& identifier);

private:
    void forward_row(int id, const QString& alarmtext, const QString& info, bool networked);

    TPipelineContext& ctx_;
    TAlarmForwarding& forwarding_;
};
