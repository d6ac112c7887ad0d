#pragma once
// Text that comes from outside the process (received lines, telegrams, replies of peers) made
// safe for one log line: every control character except tab is written as \xNN (two upper-case
// hex digits), so that no input can end the line or start one of its own. C0 controls, DEL and
// the C1 controls count, as do the Unicode line and paragraph separators (written as \u2028
// and \u2029). Everything else, backslashes included, stays as it is.

#include <QString>

QString log_safe(const QString& text);
