#include "common/http/tls_client_certificate.h"

#include <openssl/ssl.h>

namespace {

thread_local bool* watched = nullptr;

// No certificate and no key: the handshake goes on without one, and the server decides.
int send_none(SSL*, X509**, EVP_PKEY**) {
    if (watched)
        *watched = true;
    return 0;
}

} // namespace

void answer_client_certificate_requests(void* ssl_ctx) {
    SSL_CTX_set_client_cert_cb(static_cast<SSL_CTX*>(ssl_ctx), &send_none);
}

TClientCertificateWatch::TClientCertificateWatch(bool* requested) : previous_(watched) {
    watched = requested;
}

TClientCertificateWatch::~TClientCertificateWatch() {
    watched = previous_;
}
