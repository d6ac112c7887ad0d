#pragma once

#include <QVariant>

// Values as the configuration database stores them: yes/no as 1/0, texts never NULL.

// A yes/no column: any non-zero number counts as true; NULL and empty read as false.
bool db_bool(const QVariant& value);

// A value ready to bind: booleans become 1/0 and a null text becomes '' (so unique indexes keep
// catching doubles); everything else is passed on as it is.
QVariant db_bind_value(const QVariant& value);
