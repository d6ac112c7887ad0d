#pragma once
// The direct requests of the key operations: where they go, what they send, and the parsed reply.

#include "admin/ui/base/api_post.h"
#include "admin/ui/keys/bvjson.h"

#include <QByteArray>
#include <QString>

class TAdminContext;
struct TTrafficSettings;

// [traffic] url when it is set (its scheme decides); otherwise the primary built-in host with the
// path "/api/custom/?", over https, or over http when `tls` is false.
QString api_request_url(const TTrafficSettings& traffic, bool tls);

// {"action": action, "apikey": apikey} as compact UTF-8 JSON, members in this order.
QByteArray api_request_body(const QString& action, const QString& apikey);

struct TApiReply {
    bool delivered = false; // false: the request failed in transport or with a status of 400 or above
    TBVJSON json;           // parsed reply; empty (invalid) when not delivered
};

// Posts action with the trimmed key to url and parses the reply with the trimmed key and its
// customer number. A failure writes "!!! Error: [<reason>]" to the administration log.
TApiReply api_request(TAdminContext& context, const TApiPost& post, const QString& url, const QString& action,
                      const QString& apikey);
