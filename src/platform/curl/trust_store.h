#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace rp {

// The certificate authorities of all connections, parsed once. Loading the
// system bundle takes tens of milliseconds, which libcurl would otherwise
// spend again inside a frame's poll for every connection.
class TrustStore {
 public:
  TrustStore();
  ~TrustStore();
  TrustStore(const TrustStore&) = delete;
  TrustStore& operator=(const TrustStore&) = delete;

  bool valid() const { return store_ != nullptr; }
  // Adds every certificate of the PEM text; returns how many it held.
  std::size_t add_pem(const std::string& pem);
  std::size_t size() const { return size_; }

  // Makes an OpenSSL SSL_CTX (as libcurl hands it over) trust exactly this store.
  void install(void* ssl_ctx) const;

 private:
  void* store_;  // X509_STORE*, kept out of the header
  std::size_t size_ = 0;
};

}  // namespace rp
