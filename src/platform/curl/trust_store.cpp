/*
 * Gathers CA certificates from PEM text into one OpenSSL store, which install() then shares with
 * an SSL_CTX by reference count instead of copying it.
 */
#include "platform/curl/trust_store.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <climits>

namespace rp {

namespace {

X509_STORE* as_store(void* store) { return static_cast<X509_STORE*>(store); }

}  // namespace

TrustStore::TrustStore() : store_(X509_STORE_new()) {}

TrustStore::~TrustStore() { X509_STORE_free(as_store(store_)); }

std::size_t TrustStore::add_pem(const std::string& pem) {
  if (!store_ || pem.empty() || pem.size() > INT_MAX) return 0;
  BIO* input = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  if (!input) return 0;
  STACK_OF(X509_INFO)* items = PEM_X509_INFO_read_bio(input, nullptr, nullptr, nullptr);
  BIO_free(input);
  std::size_t added = 0;
  if (items) {
    for (int i = 0; i < sk_X509_INFO_num(items); ++i) {
      X509_INFO* item = sk_X509_INFO_value(items, i);
      // X509_STORE_add_cert takes its own reference, so freeing the parsed items below leaves the
      // stored certificates alive.
      if (item->x509 && X509_STORE_add_cert(as_store(store_), item->x509) == 1) ++added;
    }
    sk_X509_INFO_pop_free(items, X509_INFO_free);
  }
  ERR_clear_error();  // a bundle may end in text that is not a certificate
  size_ += added;
  return added;
}

void TrustStore::install(void* ssl_ctx) const {
  // The set1 form adds a reference: the context and this object each release their own, so either
  // may be destroyed first.
  SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(ssl_ctx), as_store(store_));
}

}  // namespace rp
