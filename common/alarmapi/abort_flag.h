#pragma once
// A stop request that a worker checks between steps and that ends its pauses at once.

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

class TAbortFlag {
public:
    void request() {
        {
            std::lock_guard lock(m_mutex);
            m_set.store(true);
        }
        m_wake.notify_all();
    }
    bool isSet() const { return m_set.load(); }
    const std::atomic<bool>& flag() const { return m_set; }

    // Sleeps the given seconds; returns false at once when the stop is requested.
    bool sleep_seconds(int seconds) { return sleep_ms(seconds > 0 ? qint64(seconds) * 1000 : 0); }
    // The same in milliseconds.
    bool sleep_ms(qint64 ms) {
        std::unique_lock lock(m_mutex);
        return !m_wake.wait_for(lock, std::chrono::milliseconds(ms > 0 ? ms : 0),
                                [this] { return m_set.load(); });
    }

private:
    std::atomic<bool> m_set{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
};
