/*
 * Runs the curl client against servers on the local machine. A request goes out with get(), which
 * returns an id, and its reply comes from a later poll(), so the tests poll in a loop with short
 * sleeps. The fixture starts three HTTPS servers once for its whole suite: one for plain files,
 * one whose files hold whole HTTP responses, and one under a CA that the clients are not given.
 * Other tests use a listener that never answers, or only try to create a client.
 */
#include "platform/curl/curl_http_client.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "local_https_site.h"
#include "temp_folder.h"

namespace rp {
namespace {

using test::LocalHttpsSite;
using test::TempFolder;
using test::write_file;
using Clock = std::chrono::steady_clock;

// The body limit given to the test clients; the files of 1000 and 1001 bytes sit on either side of
// it.
constexpr std::size_t kTestCap = 1000;

// `headers` holds complete lines, each with its own \r\n, or nothing. The blank line after
// Content-Length separates them from the body.
std::string raw_response(const std::string& status_line, const std::string& headers,
                         const std::string& body) {
  return status_line + "\r\n" + headers + "Content-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

// Everything one fetch showed: the reply, how often poll() reported it and
// the longest poll() call.
struct Fetch {
  HttpReply reply;
  int notices = 0;
  Clock::duration longest_poll{};
};

// Polls as a frame loop would until the request's reply arrives; a few extra
// frames make sure no second notice follows.
Fetch fetch(HttpClient& client, const std::string& url) {
  Fetch fetch;
  const int id = client.get(url);
  // Longer than the 5 seconds that make_client() sets by default, so a failure by timeout still
  // arrives as a reply. If the loop gives up, `notices` stays 0.
  const auto give_up = Clock::now() + std::chrono::seconds(15);
  // The poll that brings the reply lifts this to 0, and five more polls follow before it reaches 5
  // and ends the loop.
  int frames_after_reply = -1;
  while (Clock::now() < give_up && frames_after_reply < 5) {
    const auto start = Clock::now();
    const std::vector<HttpReply> replies = client.poll();
    fetch.longest_poll = std::max(fetch.longest_poll, Clock::now() - start);
    for (const HttpReply& reply : replies) {
      EXPECT_EQ(reply.id, id);
      EXPECT_NE(reply.status, kHttpReceiving) << "never reported";
      fetch.reply = reply;
      ++fetch.notices;
    }
    if (fetch.notices > 0) ++frames_after_reply;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return fetch;
}

// A failed creation is noted here without ending the test, so callers still have to check the
// pointer before they use it.
std::unique_ptr<CurlHttpClient> make_client(const std::string& ca_file, long timeout_ms = 5000) {
  CurlHttpConfig config;
  config.extra_ca_file = ca_file;
  config.timeout_ms = timeout_ms;
  config.connect_timeout_ms = timeout_ms;
  config.max_body = kTestCap;
  std::string error;
  auto client = CurlHttpClient::create(config, &error);
  EXPECT_TRUE(client) << error;
  return client;
}

class CurlHttpClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    files_ = new TempFolder;
    raw_files_ = new TempFolder;
    certificates_ = new TempFolder;
    other_certificates_ = new TempFolder;
    write_file((files_->path() / "one.txt").string(), "1");
    write_file((files_->path() / "at_cap.bin").string(), std::string(kTestCap, 'a'));
    write_file((files_->path() / "over_cap.bin").string(), std::string(kTestCap + 1, 'a'));
    // This site and raw_site_ take their certificates from the same folder, so a client given
    // site_->ca_file() accepts both.
    site_ = new LocalHttpsSite(files_->path(), false, certificates_->path());
    raw_site_ = new LocalHttpsSite(raw_files_->path(), true, certificates_->path());
    // The same files under a CA that the clients are not given.
    other_site_ = new LocalHttpsSite(files_->path(), false, other_certificates_->path());

    // The redirects carry raw_site_'s port, so these files can only be written once that server
    // has been created.
    const std::string raw = raw_files_->path();
    const std::string ok = "https://127.0.0.1:" + std::to_string(raw_site_->port()) + "/ok.txt";
    const std::string plain = "http://127.0.0.1:" + std::to_string(raw_site_->port()) + "/ok.txt";
    const std::string loop = "https://127.0.0.1:" + std::to_string(raw_site_->port()) + "/loop.txt";
    write_file(raw + "/ok.txt", raw_response("HTTP/1.0 200 OK", "", "1"));
    write_file(raw + "/404.txt", raw_response("HTTP/1.0 404 Not Found", "", "1"));
    write_file(raw + "/500.txt", raw_response("HTTP/1.0 500 Internal Server Error", "", "1"));
    write_file(raw + "/503.txt", raw_response("HTTP/1.0 503 Service Unavailable", "", "1"));
    write_file(raw + "/to_https.txt",
               raw_response("HTTP/1.0 302 Found", "Location: " + ok + "\r\n", ""));
    write_file(raw + "/to_http.txt",
               raw_response("HTTP/1.0 302 Found", "Location: " + plain + "\r\n", ""));
    write_file(raw + "/loop.txt",
               raw_response("HTTP/1.0 302 Found", "Location: " + loop + "\r\n", ""));
    // Content-Length states 1001 here, so the headers already tell that the body is over the cap.
    write_file(raw + "/announced_over_cap.txt",
               raw_response("HTTP/1.0 200 OK", "", std::string(kTestCap + 1, 'b')));
  }

  static void TearDownTestSuite() {
    // The servers go first, as they work from the folders deleted after them.
    delete other_site_;
    delete raw_site_;
    delete site_;
    delete other_certificates_;
    delete certificates_;
    delete raw_files_;
    delete files_;
  }

  void SetUp() override {
    // A fatal failure in SetUp() skips the test body, so no test runs against a missing server.
    ASSERT_TRUE(site_->running() && raw_site_->running() && other_site_->running())
        << "the local HTTPS servers did not start";
  }

  // Owned by the suite: made in SetUpTestSuite(), deleted in TearDownTestSuite() and shared by its
  // tests, which should leave the served files as they are.
  static TempFolder* files_;
  static TempFolder* raw_files_;
  static TempFolder* certificates_;
  static TempFolder* other_certificates_;
  static LocalHttpsSite* site_;
  static LocalHttpsSite* raw_site_;
  static LocalHttpsSite* other_site_;
};

TempFolder* CurlHttpClientTest::files_ = nullptr;
TempFolder* CurlHttpClientTest::raw_files_ = nullptr;
TempFolder* CurlHttpClientTest::certificates_ = nullptr;
TempFolder* CurlHttpClientTest::other_certificates_ = nullptr;
LocalHttpsSite* CurlHttpClientTest::site_ = nullptr;
LocalHttpsSite* CurlHttpClientTest::raw_site_ = nullptr;
LocalHttpsSite* CurlHttpClientTest::other_site_ = nullptr;

TEST_F(CurlHttpClientTest, RepliesOnceWithTheExactBodyOrFails) {
  // A port with no listener, so the connection itself is turned down.
  const std::string refused = "https://127.0.0.1:" + std::to_string(test::free_port()) + "/x";
  struct Case {
    std::string name;
    std::string url;
    int status;
    std::string body;
  };
  const std::string localhost_one =
      "https://localhost:" + std::to_string(site_->port()) + "/one.txt";
  const std::string plain_one = "http://127.0.0.1:" + std::to_string(site_->port()) + "/one.txt";
  // A failure carries an empty body even where the server sent one, as with the 404 or a body over
  // the cap. The redirect to http starts from an https address, so the scheme has to be checked
  // again after a redirect.
  const std::vector<Case> cases = {
      {"one-character body", site_->url("/one.txt"), kHttpComplete, "1"},
      {"host name checked against the certificate", localhost_one, kHttpComplete, "1"},
      {"body exactly at the cap", site_->url("/at_cap.bin"), kHttpComplete,
       std::string(kTestCap, 'a')},
      {"body over the cap, length unannounced", site_->url("/over_cap.bin"), kHttpFailed, ""},
      {"body over the cap, length announced", raw_site_->url("/announced_over_cap.txt"),
       kHttpFailed, ""},
      {"untrusted certificate", other_site_->url("/one.txt"), kHttpFailed, ""},
      {"404", raw_site_->url("/404.txt"), kHttpFailed, ""},
      {"500", raw_site_->url("/500.txt"), kHttpFailed, ""},
      {"503", raw_site_->url("/503.txt"), kHttpFailed, ""},
      {"raw 200 for comparison", raw_site_->url("/ok.txt"), kHttpComplete, "1"},
      {"redirect to https", raw_site_->url("/to_https.txt"), kHttpComplete, "1"},
      {"redirect to http", raw_site_->url("/to_http.txt"), kHttpFailed, ""},
      {"endless redirects", raw_site_->url("/loop.txt"), kHttpFailed, ""},
      {"http scheme", plain_one, kHttpFailed, ""},
      {"connection refused", refused, kHttpFailed, ""},
      {"not an address", "no scheme at all", kHttpFailed, ""},
      {"empty address", "", kHttpFailed, ""},
  };
  auto client = make_client(site_->ca_file());
  ASSERT_TRUE(client);
  // One client serves all cases in turn, so a failed request must not spoil the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Fetch got = fetch(*client, c.url);
    EXPECT_EQ(got.notices, 1);
    EXPECT_EQ(got.reply.status, c.status);
    EXPECT_EQ(got.reply.body, c.body);
  }
}

TEST_F(CurlHttpClientTest, IdsCountFromOneAndConcurrentRequestsGetTheirOwnReplies) {
  auto client = make_client(site_->ca_file());
  ASSERT_TRUE(client);
  EXPECT_EQ(client->get(site_->url("/one.txt")), 1);
  EXPECT_EQ(client->get(raw_site_->url("/404.txt")), 2);
  EXPECT_EQ(client->get(site_->url("/at_cap.bin")), 3);
  // Replies may arrive in any order and several in one poll, so they are collected first and then
  // told apart by id: 1 has one byte, 2 fails with none, 3 has 1000.
  std::vector<HttpReply> replies;
  const auto give_up = Clock::now() + std::chrono::seconds(15);
  while (replies.size() < 3 && Clock::now() < give_up) {
    for (HttpReply& reply : client->poll()) replies.push_back(std::move(reply));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(replies.size(), 3u);
  for (const HttpReply& reply : replies) {
    SCOPED_TRACE(reply.id);
    const int expected_status = reply.id == 2 ? kHttpFailed : kHttpComplete;
    const std::size_t expected_size = reply.id == 1 ? 1 : reply.id == 3 ? kTestCap : 0;
    EXPECT_EQ(reply.status, expected_status);
    EXPECT_EQ(reply.body.size(), expected_size);
  }
}

// The same address succeeds in the tests whose client knows the site's CA, so the failure here
// comes from the missing trust and not from the server.
TEST_F(CurlHttpClientTest, WithoutTheExtraCaTheLocalSiteIsNotTrusted) {
  auto client = make_client("");
  ASSERT_TRUE(client);
  EXPECT_EQ(fetch(*client, site_->url("/one.txt")).reply.status, kHttpFailed);
}

TEST_F(CurlHttpClientTest, ServesTheMakerSiteFiles) {
  LocalHttpsSite maker(RP_MAKER_SITE_DIR, false, certificates_->path());
  ASSERT_TRUE(maker.running());
  // Set up without make_client(), so its cap of 1000 bytes does not apply to these files.
  CurlHttpConfig config;  // the app's own limits
  config.extra_ca_file = maker.ca_file();
  std::string error;
  auto client = CurlHttpClient::create(config, &error);
  ASSERT_TRUE(client) << error;
  const Fetch flag = fetch(*client, maker.url("/quembri/serveronoff/test.txt"));
  EXPECT_EQ(flag.reply.status, kHttpComplete);
  EXPECT_EQ(flag.reply.body, "1");
  const Fetch policy = fetch(*client, maker.url("/PrivacyPolicyPlimbarto.txt"));
  EXPECT_EQ(policy.reply.status, kHttpComplete);
  EXPECT_NE(policy.reply.body.find("Privacy policy"), std::string::npos);
}

TEST_F(CurlHttpClientTest, AShippedBundleIsTrustedAlone) {
  std::ifstream in(site_->ca_file());
  // The extra parentheses keep this from being read as a function declaration, which would leave
  // no string at all.
  const std::string ca_pem((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  auto client = CurlHttpClient::create(CurlHttpConfig{}, CaBundle{ca_pem}, &error);
  ASSERT_TRUE(client) << error;
  EXPECT_EQ(fetch(*client, site_->url("/one.txt")).reply.body, "1");
  EXPECT_EQ(fetch(*client, other_site_->url("/one.txt")).reply.status, kHttpFailed);

  // A bundle without a usable certificate has to stop the creation with a message, rather than
  // give a client whose requests would all fail later.
  for (const std::string& pem : {std::string(), std::string("not a certificate")}) {
    EXPECT_FALSE(CurlHttpClient::create(CurlHttpConfig{}, CaBundle{pem}, &error));
    EXPECT_FALSE(error.empty());
  }
}

// A freeze guard, not a speed test: a server that never answers must end in a
// failure after the timeout while every frame's poll() returns at once.
TEST(CurlHttpClientTimeout, SilentServerFailsAfterTheTimeoutWithoutBlockingAFrame) {
  test::SilentListener silent;
  auto client = make_client("", 1000);
  ASSERT_TRUE(client);
  const auto start = Clock::now();
  const Fetch got = fetch(*client, "https://127.0.0.1:" + std::to_string(silent.port()) + "/x");
  EXPECT_EQ(got.notices, 1);
  EXPECT_EQ(got.reply.status, kHttpFailed);
  // The bound of 900 ms leaves some room below the timeout of 1000, yet still tells a timeout from
  // an immediate refusal.
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(900));
  // A poll that waited for the server would take the whole second.
  EXPECT_LT(got.longest_poll, std::chrono::milliseconds(500));
}

TEST(CurlHttpClientCreate, AnUnusableCaFileIsReportedByName) {
  TempFolder folder;
  const std::string not_pem = (folder.path() / "not_pem.crt").string();
  write_file(not_pem, "hello");
  // A FIFO with no writer would hang a blocking open for good.
  const std::string fifo = (folder.path() / "fifo.pem").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A missing file, text without a certificate, a folder, a FIFO and a device without end: each
  // has to give a null client without hanging, and the message has to contain the path.
  for (const std::string& file : {(folder.path() / "missing.pem").string(), not_pem,
                                  folder.path().string(), fifo, std::string("/dev/zero")}) {
    SCOPED_TRACE(file);
    CurlHttpConfig config;
    config.extra_ca_file = file;
    std::string error;
    EXPECT_FALSE(CurlHttpClient::create(config, &error));
    EXPECT_NE(error.find(file), std::string::npos) << error;
  }
}

// Neither transfer can finish, so reset() has to drop both while they are pending. The poll()
// before it gives them a chance to get under way. Nothing is checked afterwards; returning without
// a crash or a hang is the result.
TEST(CurlHttpClientCreate, DestroyingWithTransfersInFlightIsClean) {
  test::SilentListener silent;
  auto client = make_client("");
  ASSERT_TRUE(client);
  client->get("https://127.0.0.1:" + std::to_string(silent.port()) + "/x");
  client->get("https://127.0.0.1:" + std::to_string(silent.port()) + "/y");
  client->poll();
  client.reset();
}

}  // namespace
}  // namespace rp
