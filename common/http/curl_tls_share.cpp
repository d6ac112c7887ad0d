/*
 * Shares one TLS trust among libcurl easy handles. For each further CA file there is one TTrust,
 * built on first use and kept: an OpenSSL CA store plus a share handle for TLS sessions and DNS
 * answers. apply() gets that TTrust through trust() and attaches the share handle. When
 * certificates are checked, apply() also installs a TLS-context callback that gives each new
 * connection the store. The constructor finds the built-in CA locations and the TLS library once,
 * for every later build.
 */
#include "common/http/curl_tls_share.h"

#include "common/http/tls_client_certificate.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <array>
#include <atomic>

namespace {
// Written with release and read with acquire, so a thread that loads the pointer also sees the
// instance that was stored.
std::atomic<TCurlTlsShare*> current_share{nullptr};
} // namespace

struct TCurlTlsShare::TTrust {
    X509_STORE* store = nullptr; // nullptr: libcurl loads the CAs itself
    CURLSH* share = nullptr;
    // One mutex per kind of shared data libcurl locks; every lock is exclusive, whatever access
    // libcurl asks for.
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks{};

    ~TTrust() {
        if (share)
            curl_share_cleanup(share);
        if (store)
            X509_STORE_free(store);
    }

    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
        // The modulo keeps any data value libcurl passes inside the array.
        static_cast<TTrust*>(self)->locks[size_t(data) % CURL_LOCK_DATA_LAST].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* self) {
        static_cast<TTrust*>(self)->locks[size_t(data) % CURL_LOCK_DATA_LAST].unlock();
    }
    // Each new connection's TLS context checks against the one store (it holds a reference) and
    // answers a request for a client certificate (tls_client_certificate.h).
    static CURLcode use_store(CURL*, void* ssl_ctx, void* self) {
        SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(ssl_ctx), static_cast<TTrust*>(self)->store);
        answer_client_certificate_requests(ssl_ctx);
        return CURLE_OK;
    }
};

TCurlTlsShare::TCurlTlsShare() {
    // A throwaway handle reports libcurl's compiled-in CA bundle and directory; the strings are
    // copied into QByteArrays before the handle is cleaned up.
    if (CURL* probe = curl_easy_init()) {
        char* text = nullptr;
        if (curl_easy_getinfo(probe, CURLINFO_CAINFO, &text) == CURLE_OK && text)
            default_ca_file_ = text;
        text = nullptr;
        if (curl_easy_getinfo(probe, CURLINFO_CAPATH, &text) == CURLE_OK && text)
            default_ca_path_ = text;
        curl_easy_cleanup(probe);
    }
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    openssl_ = info && info->ssl_version && QByteArray(info->ssl_version).startsWith("OpenSSL/");
}

TCurlTlsShare::~TCurlTlsShare() {
    // Clears the global only while it still names this instance, so a different instance set since
    // then stays current.
    if (current() == this)
        set_current(nullptr);
}

TCurlTlsShare* TCurlTlsShare::current() {
    return current_share.load(std::memory_order_acquire);
}

void TCurlTlsShare::set_current(TCurlTlsShare* share) {
    current_share.store(share, std::memory_order_release);
}

TCurlTlsShare::TTrust* TCurlTlsShare::trust(const QString& ca_file) {
    std::lock_guard lock(mutex_);
    // The first lookup of a ca_file creates an empty slot. The TTrust put there lives as long as
    // this object, so returned pointers stay valid.
    auto& slot = trusts_[ca_file];
    if (slot)
        return slot.get();
    auto made = std::make_unique<TTrust>();
    made->share = curl_share_init();
    if (made->share) {
        curl_share_setopt(made->share, CURLSHOPT_LOCKFUNC, &TTrust::lock);
        curl_share_setopt(made->share, CURLSHOPT_UNLOCKFUNC, &TTrust::unlock);
        curl_share_setopt(made->share, CURLSHOPT_USERDATA, made.get());
        curl_share_setopt(made->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        curl_share_setopt(made->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }
    if (openssl_) {
        // The system's CAs as libcurl would read them (the bundle whole, the directory looked up
        // by hash when needed), then the further file; any part that does not load leaves the
        // loading to libcurl.
        X509_STORE* store = X509_STORE_new();
        bool loaded = store != nullptr;
        if (loaded && !default_ca_file_.isEmpty())
            loaded = X509_STORE_load_file(store, default_ca_file_.constData()) == 1;
        if (loaded && !default_ca_path_.isEmpty())
            loaded = X509_STORE_load_path(store, default_ca_path_.constData()) == 1;
        const QByteArray extra = ca_file.toLocal8Bit();
        if (loaded && !extra.isEmpty())
            loaded = X509_STORE_load_file(store, extra.constData()) == 1;
        // A store that failed to load is dropped, but the TTrust with a null store stays cached:
        // that ca_file is never retried, and apply() keeps returning false for it when verifying.
        if (loaded)
            made->store = store;
        else if (store)
            X509_STORE_free(store);
    }
    slot = std::move(made);
    return slot.get();
}

bool TCurlTlsShare::apply(void* easy, const QString& ca_file, bool verify) {
    CURL* h = static_cast<CURL*>(easy);
    TTrust* t = trust(ca_file);
    if (t->share)
        curl_easy_setopt(h, CURLOPT_SHARE, t->share);
    // Without verification the share handle is still attached, and libcurl's own CA settings are
    // left as they are.
    if (!verify)
        return true;
    if (!t->store)
        return false;
    if (curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, &TTrust::use_store) != CURLE_OK ||
        curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, t) != CURLE_OK)
        return false;
    // libcurl reads no CA file or directory of its own: the store holds them.
    curl_easy_setopt(h, CURLOPT_CAINFO, static_cast<char*>(nullptr));
    curl_easy_setopt(h, CURLOPT_CAPATH, static_cast<char*>(nullptr));
    return true;
}
