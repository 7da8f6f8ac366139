#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/curl/ca_bundle.h"
#include "platform/curl/trust_store.h"
#include "ports/http_client.h"

namespace rp {

struct CurlHttpConfig {
  // One more trusted CA (PEM), added to the system bundle; empty: none.
  std::string extra_ca_file;
  // Whole transfer, and connection set-up alone: a silent server fails, it never hangs.
  long timeout_ms = 20000;
  long connect_timeout_ms = 10000;
  // A larger body fails the request and aborts its transfer.
  std::size_t max_body = std::size_t{64} * 1024;
};

// HTTPS GET on the libcurl multi interface, driven from the frame loop: `get`
// only queues a transfer, `poll` does one non-blocking step of all transfers
// and reports those that ended. Only https is allowed, on redirects too, and
// certificates are always verified. A reply is complete (status 0) only for a
// 2xx answer within the body cap; everything else is failed (status -1).
class CurlHttpClient final : public HttpClient {
 public:
  // Trusts the system bundle plus `config.extra_ca_file`. Returns null and sets
  // `error` when the CA file is unusable or libcurl cannot start. Call it
  // before the frame loop: it parses the whole bundle.
  static std::unique_ptr<CurlHttpClient> create(const CurlHttpConfig& config, std::string* error);
  // Trusts exactly `cas`, for builds that ship their own bundle;
  // `config.extra_ca_file` is ignored.
  static std::unique_ptr<CurlHttpClient> create(const CurlHttpConfig& config, CaBundle cas,
                                                std::string* error);

  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  int get(const std::string& url) override;
  std::vector<HttpReply> poll() override;

 private:
  struct Transfer;

  CurlHttpClient(const CurlHttpConfig& config, CaBundle cas, std::unique_ptr<TrustStore> trust,
                 void* multi);
  bool configure(Transfer* transfer, const std::string& url);
  HttpReply finish(Transfer* transfer, int curl_result);

  CurlHttpConfig config_;
  CaBundle cas_;                       // for TLS back ends other than OpenSSL
  std::unique_ptr<TrustStore> trust_;  // the same, parsed once for OpenSSL
  void* multi_;                        // CURLM*, kept out of the header
  int last_id_ = 0;
  std::map<int, std::unique_ptr<Transfer>> transfers_;
  std::vector<HttpReply> pending_;  // requests that failed before reaching libcurl
};

}  // namespace rp
