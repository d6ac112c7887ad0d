#pragma once
// libcurl's process-wide state (TLS libraries included) for as long as the guard lives, with the
// CA stores and TLS sessions that every handle of the program shares (curl_tls_share.h).
// curl_global_init and curl_global_cleanup are not thread-safe: a program constructs one guard in
// main() before it starts any thread and lets it end after its last thread has ended, so that the
// state is released before the process exits. Without a guard libcurl initialises itself on the
// first transfer, in whatever thread that runs, and never releases the state.

#include <memory>

class TCurlTlsShare;

class TCurlGlobal {
public:
    TCurlGlobal();
    ~TCurlGlobal();
    TCurlGlobal(const TCurlGlobal&) = delete;
    TCurlGlobal& operator=(const TCurlGlobal&) = delete;

private:
    std::unique_ptr<TCurlTlsShare> tls_;
};
