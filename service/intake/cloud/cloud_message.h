#pragma once
// A cloud message read: a JSON object whose member "device" is an object; each member of
// "device" gives an item line, and the elements of its member "ports" (an array) are the port
// identifiers, taken as text, in order. A message that is no JSON object, or whose "device" is
// no object, is a failure; one without "device" or "ports" names no port.

#include <QString>
#include <vector>

struct TCloudMessageStep {
    bool is_port = false;
    QString text{}; // the item line ("socket: itemname: [..][..]", log-safe) or the port identifier
};

struct TCloudMessage {
    std::vector<TCloudMessageStep> steps{};
    QString failure{}; // empty unless the message could not be read
};

TCloudMessage read_cloud_message(const QString& data);
