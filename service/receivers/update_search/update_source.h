#pragma once
// Where the pending-update count comes from: the titles of the updates offered but not installed.

#include <QString>
#include <QStringList>
#include <atomic>

class TUpdateSource {
public:
    virtual ~TUpdateSource() = default;
    // The titles of the pending updates; throws std::runtime_error when the search fails.
    virtual QStringList search() = 0;
    // Ends a search under way (from any thread); it then fails.
    void cancel() { cancelled_.store(true); }

protected:
    bool cancelled() const { return cancelled_.load(); }

private:
    std::atomic<bool> cancelled_{false};
};
