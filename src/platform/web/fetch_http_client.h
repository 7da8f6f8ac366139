#pragma once

#include <string>
#include <vector>

#include "ports/http_client.h"

namespace rp {

struct FetchOptions {
  int timeout_ms = 20000;      // the whole request, then it fails
  int max_body = 64 * 1024;    // a longer body fails
  std::string allowed_origin;  // besides https, the page's own origin may be read
};

// HttpClient on the browser's fetch: the page runs the requests and this
// collects their ends once a frame, so no frame waits for the network. Only
// https addresses and the page's own origin are requested; any other
// address fails at once.
class FetchHttpClient final : public HttpClient {
 public:
  explicit FetchHttpClient(FetchOptions options)
      : options_(std::move(options)), body_(static_cast<std::size_t>(options_.max_body)) {}
  int get(const std::string& url) override;
  std::vector<HttpReply> poll() override;

 private:
  [[nodiscard]] bool allowed(const std::string& url) const;

  FetchOptions options_;
  int last_id_ = 0;
  std::vector<HttpReply> refused_;  // failed at once, reported by the next poll
  std::vector<char> body_;          // where the page copies a reply's body
};

}  // namespace rp
