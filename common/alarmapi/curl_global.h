#pragma once
// libcurl's process-wide state (TLS libraries included) for as long as the guard lives.
// curl_global_init and curl_global_cleanup are not thread-safe: a program constructs one guard in
// main() before it starts any thread and lets it end after its last thread has ended, so that the
// state is released before the process exits. Without a guard libcurl initialises itself on the
// first transfer, in whatever thread that runs, and never releases the state.

class TCurlGlobal {
public:
    TCurlGlobal();
    ~TCurlGlobal();
    TCurlGlobal(const TCurlGlobal&) = delete;
    TCurlGlobal& operator=(const TCurlGlobal&) = delete;
};
