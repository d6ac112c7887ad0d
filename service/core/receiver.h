#pragma once
// What the service's start table and stop order need of a receiver (a decoder client, a radio, a
// pager receiver, a telegram server): the service holds its receivers as a list of these and
// stops them in its fixed order, instead of one named field each.

#include "common/constants/service_status.h"

#include <QString>

class TReceiver {
public:
    virtual ~TReceiver() = default;

    // The receiver's thread name as the service has always logged it (for example "POC32Thread");
    // the stop writes "beende <name>".
    virtual QString name() const = 0;
    virtual void start() = 0;
    // Ends the receiver's work; returns once it has ended. Called in the thread the receiver
    // belongs to.
    virtual void stop() = 0;
    virtual TServiceStatus status() const = 0;
};
