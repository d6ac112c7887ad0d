#pragma once

#include <functional>

// Runs job in a worker thread of its own while the caller's event loop keeps running (windows
// repaint, timers fire), and returns its result once it ended. For the blocking routines a window
// calls: service control, transfers.
bool run_in_worker(const std::function<bool()>& job);
