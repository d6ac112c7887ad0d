#pragma once
// Clean-up of POCSAG telegram texts and the left-filling of pager addresses (RIC), as the POCSAG
// intake applies them before its double test.

#include <QString>
#include <functional>

struct TServiceSettings;

// The [pocsag] switches of the text clean-up, in the order the steps run.
struct TPocsagCleanFlags {
    bool null_delete = true;    // remove "<NUL>", "[NULL]", "[NUL]"
    bool ack_delete = true;     // remove "<ACK>", "[ACK]"
    bool eot_delete = true;     // remove "<EOT>", "[EOT]"
    bool crlf_delete = true;    // remove "[CR][LF]", "<CR><LF>"
    bool crlf_replace = false;  // replace "[CR][LF]", "<CR><LF>" by CR LF
    bool proz3c_replace = true; // "%3c" becomes "<"
    bool proz3e_replace = true; // "%3e" becomes ">"

    static TPocsagCleanFlags from(const TServiceSettings& s);
};

// The telegram text with every marker handled by the switches that are set (case-sensitive,
// every occurrence, in the fixed order above).
QString pocsag_clean_text(const QString& text, const TPocsagCleanFlags& flags);

// A RIC shorter than seven characters filled on the left with "0" to seven; each RIC shorter
// than seven logs "RIC-Länge:[n]" and "korrigierte RIC:[ric]". An empty RIC stays empty, a RIC of
// seven or more characters is returned unchanged.
QString pocsag_fill_ric(const QString& ric, const std::function<void(const QString&)>& log = {});
