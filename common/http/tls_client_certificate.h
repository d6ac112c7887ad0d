#pragma once
// A server's request for a client certificate, seen and answered: the program has no client
// certificate, so every TLS connection that libcurl opens sends none and notes the request for the
// transfer under way in the calling thread (the handshake runs inside curl_easy_perform there).

// Installs the answer on a new connection's TLS context (an SSL_CTX*), from libcurl's
// CURLOPT_SSL_CTX_FUNCTION.
void answer_client_certificate_requests(void* ssl_ctx);

// While it lives, a server's request for a client certificate during the calling thread's
// transfers sets *requested.
class TClientCertificateWatch {
public:
    explicit TClientCertificateWatch(bool* requested);
    ~TClientCertificateWatch();
    TClientCertificateWatch(const TClientCertificateWatch&) = delete;
    TClientCertificateWatch& operator=(const TClientCertificateWatch&) = delete;

private:
    bool* previous_;
};
