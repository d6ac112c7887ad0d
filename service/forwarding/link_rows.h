#pragma once
// The walk every forwarding step makes: the active rows of its link table for one matched source
// row, each turned into at most one alarm-API request, and the group-alarm request that most
// steps build from a row.

#include "common/constants/data_source.h"
#include "service/core/queues/journal_ticket.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

class TPipelineContext;
struct TBVHTTP_QueueObject;

// One step's link table.
struct TLinkRows {
    QString member{};    // the step's name, for its error line
    QString table{};     // "api_telnet"
    QString id_column{}; // "TELNETID"
    int id = 0;
    bool error_in_brackets = true; // "!!! member [message]" or "!!! member message"
    TJournalRef journal{};         // the telegram the requests are queued for (none: no telegram)
};

using TLinkRowStep = std::function<std::unique_ptr<TBVHTTP_QueueObject>(const QVariantMap& row)>;

// Reads the active link rows (in row order) under the database lock, runs `before` once with all
// of them, then `per_row` for each and queues what it returns, naming the links' journal row. A failure is
// logged with the step's error line and skips the remaining rows; requests already queued stay. False only
// when the step failed before it queued anything.
bool forward_link_rows(TPipelineContext& ctx, const TLinkRows& links, const TLinkRowStep& per_row,
                       const std::function<void(const QList<QVariantMap>&)>& before = {});

// A column as text; NULL and a missing column read as the empty text.
QString column_text(const QVariantMap& row, const char* column);

// Where a group alarm shows on the status page: "<prefix><customer number>] [<group>] [<shown>]".
struct TStatusLine {
    TDataSource ds = dsUnknown;
    TRequestApp app = asUnknown;
    QString prefix = QStringLiteral("Alarm -> [");
    QString shown{}; // the message the line shows (template or filled, by step)
};

// The group alarm of one link row: status-page line, delay rule, send line ("Alarm senden:"
// with the customer number, the group and `send_shown`) and the standard fields, `message` as
// the message text.
std::unique_ptr<TBVHTTP_QueueObject> group_alarm_request(TPipelineContext& ctx, const QVariantMap& row,
                                                         const QString& message, const TStatusLine& line,
                                                         const QString& send_shown);
