#pragma once

#include <QString>

#include <stdexcept>

// A failure of the configuration database outside a single script statement: the file cannot be
// created or opened, a version cannot be read, a transaction cannot begin or commit.
class TDatabaseError : public std::runtime_error {
public:
    explicit TDatabaseError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};
