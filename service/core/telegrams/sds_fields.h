#pragma once
// The seven text fields of one short data message (SDS) as a radio reports it.

#include <QString>

struct TSdsFields {
    QString service;
    QString protocol;
    QString calling_identity;
    QString calling_identity_type;
    QString called_identity;
    QString called_identity_type;
    QString text;

    bool operator==(const TSdsFields&) const = default;
};
