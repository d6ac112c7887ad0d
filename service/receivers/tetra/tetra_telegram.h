#pragma once
// One short data message or status as a TETRA radio delivers it through its SDS decoder: the
// seven fields of the service's TETRA data event.

#include <QString>

struct TTetraTelegram {
    QString service;
    QString protocol;
    QString calling_identity;
    QString calling_identity_type;
    QString called_identity;
    QString called_identity_type;
    QString text;

    bool operator==(const TTetraTelegram&) const = default;
};
