#pragma once
// What the program's libcurl handles share for TLS, so that a new connection costs a handshake and
// no more: the CA store, read once (the system's CAs and a further CA file) and handed to every
// new connection instead of each connection parsing the whole CA bundle again, and a share handle
// that keeps the TLS sessions (and DNS answers), so that a new connection resumes an earlier
// session. Each further CA file has a store and a share handle of its own: a session is only ever
// resumed under the trust it was checked with. Certificates are checked as each request asks.
//
// The program's TCurlGlobal owns the one instance (`current()`); without it each handle loads its
// CA store itself, as libcurl does by default. Every handle that used it ends before it does.

#include <QString>
#include <map>
#include <memory>
#include <mutex>

class TCurlTlsShare {
public:
    TCurlTlsShare();
    ~TCurlTlsShare();
    TCurlTlsShare(const TCurlTlsShare&) = delete;
    TCurlTlsShare& operator=(const TCurlTlsShare&) = delete;

    // The instance of the running TCurlGlobal, or nullptr.
    static TCurlTlsShare* current();
    static void set_current(TCurlTlsShare* share);

    // Hands the easy handle (a CURL*) the share handle and, when it checks certificates, the CA
    // store of ca_file (empty: the system's CAs only). False when that store cannot be built (a
    // CA file that cannot be read, a TLS library other than OpenSSL): the caller lets libcurl load
    // the CAs itself, which reports the failure as it always has.
    bool apply(void* easy, const QString& ca_file, bool verify);

    struct TTrust; // one CA store and the share handle of its sessions

private:
    TTrust* trust(const QString& ca_file);

    std::mutex mutex_;
    std::map<QString, std::unique_ptr<TTrust>> trusts_; // by further CA file
    QByteArray default_ca_file_;                        // libcurl's built-in defaults
    QByteArray default_ca_path_;
    bool openssl_ = false; // the TLS library takes a CA store through CURLOPT_SSL_CTX_FUNCTION
};
