/*
 * Sends requests to the page's fetch and gathers the results by polling, with refused addresses
 * reported through the same path.
 */
#include "platform/web/fetch_http_client.h"

#include "platform/web/page_bindings.h"

namespace rp {

namespace {

bool starts_with(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

bool FetchHttpClient::allowed(const std::string& url) const {
  if (starts_with(url, "https://")) return true;
  // The added slash ends the origin: without it, an origin on port 80 would also match port 8080.
  return !options_.allowed_origin.empty() && starts_with(url, options_.allowed_origin + "/");
}

int FetchHttpClient::get(const std::string& url) {
  // Ids start at 1, which leaves 0 free to mean "none" in poll.
  const int id = ++last_id_;
  if (!allowed(url)) {
    refused_.push_back({id, kHttpFailed, {}});
    return id;
  }
  rp_http_get(id, url.data(), static_cast<int>(url.size()), options_.timeout_ms, options_.max_body);
  return id;
}

std::vector<HttpReply> FetchHttpClient::poll() {
  std::vector<HttpReply> replies = std::move(refused_);
  refused_.clear();
  for (;;) {
    int status = kHttpFailed;
    int length = 0;
    const int id = rp_http_take(&status, body_.data(), static_cast<int>(body_.size()), &length);
    if (id == 0) break;
    HttpReply reply{id, status, {}};
    // The length is that of the whole body, so one above max_body was cut in the copy and is
    // reported as failed.
    if (status == kHttpComplete && length >= 0 && length <= options_.max_body) {
      reply.body.assign(body_.data(), static_cast<std::size_t>(length));
    } else {
      reply.status = kHttpFailed;
    }
    replies.push_back(std::move(reply));
  }
  return replies;
}

}  // namespace rp
