// The availability gate with the real HTTPS client, against a local stand-in
// of the maker's site on 127.0.0.1 (scripts/maker_site.sh).

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "headless_run.h"
#include "launch_gate_checks.h"

namespace rp::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kToday = "2026-03-01";  // day of the year 60
constexpr long kFrames = 200;
// Headless frames are not paced, so a run of failing requests is given more
// frames: enough wall time for a few handshakes even on a loaded machine.
constexpr long kStreamFrames = 1200;

fs::path site_script() { return source_data_dir().parent_path() / "scripts" / "maker_site.sh"; }

// A port on 127.0.0.1 that nothing listens on right now.
int free_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port at bind; getsockname then reads back which one it
  // chose.
  address.sin_port = 0;
  socklen_t size = sizeof address;
  int port = -1;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  // The socket is closed by now, so the number is only a hint: another process may bind it before
  // the caller does.
  return port;
}

// Runs the command through the shell and returns its standard output without trailing line ends.
// *status gets the wait status from pclose, where 0 means the command exited with 0, or -1 when
// the pipe could not be opened.
std::string run_command(const std::string& command, int* status) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    *status = -1;
    return out;
  }
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  *status = ::pclose(pipe);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// The site is started once for the whole suite, so the folder, the port and the path of the
// certificate file are static and shared by its tests. A test that changes the flag file changes
// it for the tests after it.
class LaunchRealHttp : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::random_device rd;
    // The random suffix keeps two runs on one machine out of each other's folder.
    folder_ = new fs::path(fs::temp_directory_path() / ("rp-maker-site-" + std::to_string(rd())));
    fs::create_directories(site() / "quembri" / "serveronoff");
    set_flag("1");
    // A port may be taken between finding it and binding it: try a few.
    for (int attempt = 0; attempt < 5 && ca_ == nullptr; ++attempt) {
      // port_ keeps the port of the latest attempt, and TearDownTestSuite passes that same number
      // to the stop command.
      port_ = free_port();
      int status = 0;
      const std::string ca =
          run_command(site_script().string() + " start " + folder_->string() + "/certs " +
                          std::to_string(port_) + " " + site().string() + " 2>/dev/null",
                      &status);
      // The script's output is taken as the path of the certificate file. Both checks must hold:
      // on failure ca_ stays null, and the loop tries again with a new port.
      if (status == 0 && fs::exists(ca)) ca_ = new std::string(ca);
    }
  }

  static void TearDownTestSuite() {
    int status = 0;
    // Stop comes before the folder is removed, because the command is given the certs folder
    // inside it. It runs even if no start succeeded.
    run_command(
        site_script().string() + " stop " + folder_->string() + "/certs " + std::to_string(port_),
        &status);
    // With an error_code, remove_all reports a failure there instead of throwing, so leftovers do
    // not fail the suite.
    std::error_code ignored;
    fs::remove_all(*folder_, ignored);
    delete folder_;
    delete ca_;
    folder_ = nullptr;
    ca_ = nullptr;
  }

  // A fatal failure in SetUp makes gtest skip the test body, which is why the bodies can
  // dereference ca_ without a check.
  void SetUp() override { ASSERT_NE(ca_, nullptr) << "the local maker site did not start"; }

  static fs::path site() { return *folder_ / "site"; }
  static void set_flag(const std::string& body) {
    // The temporary stream is closed at the end of the statement, so the new body is on file
    // before the next run starts. No line end is added, as the replies are compared with exactly
    // "1" or "0".
    std::ofstream(site() / "quembri" / "serveronoff" / "test.txt", std::ios::binary) << body;
  }
  static std::string address(int port) { return "https://127.0.0.1:" + std::to_string(port); }

  static fs::path* folder_;
  static std::string* ca_;
  static int port_;
};

fs::path* LaunchRealHttp::folder_ = nullptr;
std::string* LaunchRealHttp::ca_ = nullptr;
int LaunchRealHttp::port_ = 0;

TEST_F(LaunchRealHttp, BodyOneStoresTheDayAndGoesToFirstPage) {
  // Set again here so that the test does not depend on which test ran before it.
  set_flag("1");
  HeadlessRun run;
  // One frame more than the gate's decision in frame 180, so that the screen it leads to can be
  // seen in frame 181.
  run.frames(181)
      .today(kToday)
      .arg("--maker-server")
      .arg(address(port_))
      .arg("--ca-file")
      .arg(*ca_);
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  EXPECT_TRUE(one_request_at_a_time(run, flag_url(address(port_))));
  const auto replies = run.all_calls("http_reply");
  ASSERT_FALSE(replies.empty());
  EXPECT_EQ(replies.back().second.at("status"), 0);
  // Only the last reply is checked, so earlier requests may have failed before one got through.
  EXPECT_EQ(replies.back().second.at("body"), "1");
  const auto writes = run.all_calls("settings_write");
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].second.at("value"), 60);
  // The day is stored when the answer arrives, ahead of the change of screen in frame 180.
  EXPECT_LT(writes[0].first, 180);
  ASSERT_EQ(run.all_calls("goto").size(), 1u);
  EXPECT_EQ(run.all_calls("goto")[0].first, 180);
  EXPECT_EQ(run.frame(181).at("screen"), "first_page");
  EXPECT_TRUE(run.all_calls("dialog_show").empty());
}

TEST_F(LaunchRealHttp, BodyZeroShowsTheMessage) {
  set_flag("0");
  HeadlessRun run;
  run.frames(181)
      .today(kToday)
      .arg("--maker-server")
      .arg(address(port_))
      .arg("--ca-file")
      .arg(*ca_);
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  // Put back before the checks below, since a failing ASSERT would leave the test with "0" still
  // in the shared file.
  set_flag("1");
  const auto replies = run.all_calls("http_reply");
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].second.at("status"), 0);
  EXPECT_EQ(replies[0].second.at("body"), "0");
  // "0" is a complete answer, so it must end the asking just as "1" does; only a failed request is
  // repeated.
  EXPECT_EQ(run.all_calls("http_get").size(), 1u);
  EXPECT_TRUE(run.all_calls("settings_write").empty());
  EXPECT_FALSE(run.stored_file().has_value());
  ASSERT_EQ(run.all_calls("dialog_show").size(), 1u);
  EXPECT_EQ(run.all_calls("dialog_show")[0].first, 180);
  EXPECT_EQ(run.all_calls("dialog_show")[0].second.at("text"), kUpdatingMessage);
  EXPECT_TRUE(run.all_calls("goto").empty());
}

// Every reply fails; each is followed at once by the next request, the loop
// never waits for the network, and the message comes in frame 180.
void expect_failing_stream(const HeadlessRun& run, const std::string& url) {
  ASSERT_EQ(run.last_frame(), kStreamFrames);
  EXPECT_TRUE(one_request_at_a_time(run, url));
  const auto replies = run.all_calls("http_reply");
  EXPECT_GE(replies.size(), 3u);
  for (const auto& [frame, reply] : replies) {
    EXPECT_LT(reply.at("status").get<long>(), 0) << "frame " << frame;
  }
  // The run may end with a request still unanswered, so there can be more requests than replies.
  EXPECT_GE(run.all_calls("http_get").size(), replies.size());
  EXPECT_TRUE(run.all_calls("settings_write").empty());
  ASSERT_EQ(run.all_calls("dialog_show").size(), 1u);
  EXPECT_EQ(run.all_calls("dialog_show")[0].first, 180);
  EXPECT_TRUE(run.all_calls("goto").empty());
  // Requests go on behind the message.
  EXPECT_GT(run.all_calls("http_get").back().first, 180);
}

TEST_F(LaunchRealHttp, ServerDownGivesASteadyStreamOfRequests) {
  // Nothing listens on this port, so connecting fails before any certificate matters. The site
  // itself is still up on port_.
  const int closed = free_port();
  HeadlessRun run;
  run.frames(kStreamFrames)
      .today(kToday)
      .arg("--maker-server")
      .arg(address(closed))
      .arg("--ca-file")
      .arg(*ca_);
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  expect_failing_stream(run, flag_url(address(closed)));
}

TEST_F(LaunchRealHttp, UntrustedCertificateNeverCompletes) {
  HeadlessRun run;
  // The site is up and the address is right, but --ca-file is left out, so the client is not told
  // of the authority behind the site's certificate and each request must fail.
  run.frames(kStreamFrames).today(kToday).arg("--maker-server").arg(address(port_));
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  expect_failing_stream(run, flag_url(address(port_)));
}

}  // namespace
}  // namespace rp::test
