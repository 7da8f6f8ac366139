/*
 * Runs HTTPS GET requests on one libcurl multi handle without blocking the frame loop. create
 * prepares the trust store and the multi handle; get configures a Transfer and hands it over, and
 * poll advances all transfers and turns the ended ones into replies through finish. A Transfer is
 * owned by the map under its request id, while libcurl holds plain pointers to it, so it must be
 * detached from the multi handle before it is destroyed.
 */
#include "platform/curl/curl_http_client.h"

#include <curl/curl.h>

#include <mutex>
#include <utility>

namespace rp {

namespace {

constexpr long kMaxRedirects = 3;
constexpr const char* kUserAgent = "rhythmpads/0.1";

// libcurl's global set-up runs once per process, even with several clients or threads. A failure
// is remembered and not retried.
bool global_init_ok() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ok;
}

CURLM* as_multi(void* multi) { return static_cast<CURLM*>(multi); }

// libcurl calls this while setting up a TLS connection, with the store passed as
// CURLOPT_SSL_CTX_DATA; the client must therefore keep trust_ alive while transfers run.
CURLcode install_trust_store(CURL*, void* ssl_ctx, void* trust) {
  static_cast<const TrustStore*>(trust)->install(ssl_ctx);
  return CURLE_OK;
}

}  // namespace

// The state of one request. libcurl keeps its address for the write callback and as the private
// pointer, so it stays on the heap and is never moved itself.
struct CurlHttpClient::Transfer {
  int id = 0;
  CURL* easy = nullptr;
  std::string body;
  std::size_t max_body = 0;
  bool over_cap = false;

  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
  }

  static size_t on_data(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // The body never exceeds the cap, so this subtraction cannot wrap, as adding the sizes might.
    // With a cap of 65536 and 60000 bytes held, 5536 more fit and a chunk of 6000 aborts the
    // transfer.
    if (bytes > self->max_body - self->body.size()) {
      self->over_cap = true;
      return 0;  // any short count makes libcurl abort the transfer
    }
    self->body.append(data, bytes);
    return bytes;
  }
};

std::unique_ptr<CurlHttpClient> CurlHttpClient::create(const CurlHttpConfig& config,
                                                       std::string* error) {
  CaBundle cas;
  if (!load_ca_bundle(config.extra_ca_file, kSystemCaFile, &cas, error)) return nullptr;
  return create(config, std::move(cas), error);
}

std::unique_ptr<CurlHttpClient> CurlHttpClient::create(const CurlHttpConfig& config, CaBundle cas,
                                                       std::string* error) {
  auto trust = std::make_unique<TrustStore>();
  // An empty or unusable bundle is refused here, because load_ca_bundle succeeds even when it
  // found no certificate at all.
  if (!trust->valid() || trust->add_pem(cas.pem) == 0) {
    *error = "no usable CA certificate to trust";
    return nullptr;
  }
  if (!global_init_ok()) {
    *error = "libcurl: global initialisation failed";
    return nullptr;
  }
  CURLM* multi = curl_multi_init();
  if (!multi) {
    *error = "libcurl: cannot create a multi handle";
    return nullptr;
  }
  return std::unique_ptr<CurlHttpClient>(
      new CurlHttpClient(config, std::move(cas), std::move(trust), multi));
}

CurlHttpClient::CurlHttpClient(const CurlHttpConfig& config, CaBundle cas,
                               std::unique_ptr<TrustStore> trust, void* multi)
    : config_(config), cas_(std::move(cas)), trust_(std::move(trust)), multi_(multi) {}

CurlHttpClient::~CurlHttpClient() {
  // The order matters: easy handles leave the multi handle first, clearing the map then frees
  // them, and the multi handle goes last.
  for (auto& [id, transfer] : transfers_)
    curl_multi_remove_handle(as_multi(multi_), transfer->easy);
  transfers_.clear();
  curl_multi_cleanup(as_multi(multi_));
}

bool CurlHttpClient::configure(Transfer* transfer, const std::string& url) {
  CURL* easy = transfer->easy;
  bool ok = true;
  // Gathers the results so that one refused option fails the whole request. The SSL context
  // callback is tried outside it, since its refusal only selects the PEM text as fallback; where
  // it is accepted, the CA paths are set to null so that libcurl loads no files of its own.
  auto set = [&ok](CURLcode code) { ok = ok && code == CURLE_OK; };
  set(curl_easy_setopt(easy, CURLOPT_URL, url.c_str()));
  set(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https"));
  set(curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https"));
  set(curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L));
  set(curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects));
  set(curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L));
  set(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
  set(curl_easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent));
  set(curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, config_.connect_timeout_ms));
  set(curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, config_.timeout_ms));
  // Stops early when the announced length is over the cap; the write callback
  // covers answers that announce none.
  set(curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(config_.max_body)));
  set(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::on_data));
  set(curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer));
  set(curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer));
  // libcurl would parse its CA files again in every connection's first step;
  // with OpenSSL the connection gets the store parsed at start-up instead.
  if (curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &install_trust_store) == CURLE_OK) {
    set(curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, trust_.get()));
    set(curl_easy_setopt(easy, CURLOPT_CAINFO, static_cast<char*>(nullptr)));
    set(curl_easy_setopt(easy, CURLOPT_CAPATH, static_cast<char*>(nullptr)));
  } else {
    // The client outlives its transfers, so libcurl may use the text in place.
    curl_blob blob{cas_.pem.data(), cas_.pem.size(), CURL_BLOB_NOCOPY};
    set(curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob));
  }
  return ok;
}

// Ids start at 1 and grow with each call. A request that cannot be started still gets an id, and
// its failure arrives through the next poll like any other reply, so callers need only one error
// path.
int CurlHttpClient::get(const std::string& url) {
  const int id = ++last_id_;
  auto transfer = std::make_unique<Transfer>();
  transfer->id = id;
  transfer->max_body = config_.max_body;
  transfer->easy = curl_easy_init();
  if (!transfer->easy || !configure(transfer.get(), url) ||
      curl_multi_add_handle(as_multi(multi_), transfer->easy) != CURLM_OK) {
    pending_.push_back(HttpReply{id, kHttpFailed, ""});
    return id;
  }
  // Moving the unique_ptr leaves the Transfer at the same address, so the pointers given to
  // libcurl stay valid.
  transfers_.emplace(id, std::move(transfer));
  return id;
}

// CURLOPT_FAILONERROR already fails codes from 400 up; the range check also rejects answers such
// as a 304. The body is moved out, so the transfer is of no further use afterwards.
HttpReply CurlHttpClient::finish(Transfer* transfer, int curl_result) {
  long code = 0;
  curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &code);
  const bool complete =
      curl_result == CURLE_OK && !transfer->over_cap && code >= 200 && code <= 299;
  if (!complete) return HttpReply{transfer->id, kHttpFailed, ""};
  return HttpReply{transfer->id, kHttpComplete, std::move(transfer->body)};
}

std::vector<HttpReply> CurlHttpClient::poll() {
  // Requests that never started are reported first. The clear() follows because a moved-from
  // vector has no guaranteed content.
  std::vector<HttpReply> replies = std::move(pending_);
  pending_.clear();
  if (transfers_.empty()) return replies;

  int running = 0;
  curl_multi_perform(as_multi(multi_), &running);
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(as_multi(multi_), &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    Transfer* transfer = nullptr;
    // Recovers the Transfer stored through CURLOPT_PRIVATE, as the message names only the easy
    // handle.
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
    const CURLcode result = message->data.result;  // read before the handle goes
    replies.push_back(finish(transfer, result));
    // Detach first, then erase: erasing destroys the Transfer, whose destructor cleans up the easy
    // handle.
    curl_multi_remove_handle(as_multi(multi_), transfer->easy);
    transfers_.erase(transfer->id);
  }
  return replies;
}

}  // namespace rp
