// The availability gate with scripted HTTP replies: when it asks, what it
// does with each kind of reply, and what it decides in frame 180.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "headless_run.h"
#include "launch_gate_checks.h"

namespace rp::test {
namespace {

constexpr const char* kToday = "2026-03-01";  // day of the year 60
// 31 days of January, 28 of February and 1 of March.
constexpr double kTodayDay = 60;

// Gives one entry per call, so a frame appears twice if it holds two. Comparing the result with a
// list therefore checks the number of calls and their timing together.
std::vector<long> frames_of(const HeadlessRun& run, const std::string& op) {
  std::vector<long> out;
  for (const auto& [frame, call] : run.all_calls(op)) out.push_back(frame);
  return out;
}

// to_string writes six decimals, so day 60 becomes "num = 60.000000".
std::string ini_with_day(double day) { return "[day]\nnum = " + std::to_string(day) + "\n"; }

// The message shows in frame 180, once, and the app stays on the launch screen.
void expect_blocked(const HeadlessRun& run) {
  // The count is asserted first because the next lines index the first entry. A failure here
  // returns from this helper, not from the test that called it.
  const auto shown = run.all_calls("dialog_show");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, 180);
  EXPECT_EQ(shown[0].second.at("text"), kUpdatingMessage);
  EXPECT_TRUE(run.all_calls("goto").empty());
  // Reads the run's own last frame, so it serves runs of any length that get past frame 180.
  EXPECT_EQ(run.frame(run.last_frame()).at("screen"), "launch");
}

// The gate goes to first_page in frame 180 and nowhere earlier.
void expect_allowed(const HeadlessRun& run) {
  // Needs a run of at least 181 frames, since the new screen first shows in the frame after the
  // goto.
  const auto gotos = run.all_calls("goto");
  ASSERT_EQ(gotos.size(), 1u);
  EXPECT_EQ(gotos[0].first, 180);
  EXPECT_EQ(gotos[0].second.at("screen"), "first_page");
  EXPECT_TRUE(run.all_calls("dialog_show").empty());
  for (long f = 0; f <= 180; ++f) EXPECT_EQ(run.frame(f).at("screen"), "launch") << f;
  EXPECT_EQ(run.frame(181).at("screen"), "first_page");
}

// With no file the day reads as 1000, at least 634 away from any day of the year (1 to 366), so a
// first run cannot fall inside the thirty-day window and has to ask.
TEST(LaunchGate, FirstRunWithoutSettingsFileReadsThousandAndAsksInFrameOne) {
  HeadlessRun run;
  run.frames(3).today(kToday).http_replies("");
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  const auto reads = run.all_calls("settings_read");
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0].first, 0);
  EXPECT_EQ(reads[0].second.at("file"), "check_.ini");
  EXPECT_EQ(reads[0].second.at("section"), "day");
  EXPECT_EQ(reads[0].second.at("key"), "num");
  EXPECT_EQ(reads[0].second.at("value"), 1000);
  const auto gets = run.all_calls("http_get");
  ASSERT_EQ(gets.size(), 1u);
  EXPECT_EQ(gets[0].first, 1);
  EXPECT_EQ(gets[0].second.at("url"), flag_url());
  // Asking by itself stores nothing; it takes a good reply.
  EXPECT_FALSE(run.stored_file().has_value());
}

// A stored day, a date for today, and whether the gate should ask.
struct WindowCase {
  const char* name;
  double stored;
  const char* today;
  bool asks;
};

class LaunchGateWindow : public ::testing::TestWithParam<WindowCase> {};

// The distance is the plain difference of two day-of-year numbers, in either direction, and
// exactly 30 is still inside. The year plays no part.
TEST_P(LaunchGateWindow, AsksOnlyWhenTheStoredDayIsMoreThanThirtyAway) {
  const WindowCase& c = GetParam();
  HeadlessRun run;
  run.frames(181).today(c.today).http_replies("").stored_settings(ini_with_day(c.stored));
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  ASSERT_EQ(run.last_frame(), 181);
  ASSERT_EQ(run.calls(0, "settings_read").size(), 1u);
  EXPECT_EQ(run.calls(0, "settings_read")[0].at("value"), c.stored);
  EXPECT_TRUE(run.all_calls("settings_write").empty());
  // The reply script is empty, so a gate that asks gets no answer and must block at frame 180,
  // while one that does not ask lets the user in.
  if (c.asks) {
    EXPECT_EQ(frames_of(run, "http_get"), std::vector<long>{1});
    expect_blocked(run);
  } else {
    EXPECT_TRUE(run.all_calls("http_get").empty());
    expect_allowed(run);
  }
}

// Against day 60, stored days 30 and 90 are 30 away and stay quiet, 29 and 91 are 31 away and ask.
// Day 350 against 10 January differs by 340 and asks, though the dates can be just 25 days apart;
// day 10 against 25 January of the next year differs by 15 and does not.
INSTANTIATE_TEST_SUITE_P(
    StoredAndToday, LaunchGateWindow,
    ::testing::Values(WindowCase{"SameDay", 60, "2026-03-01", false},
                      WindowCase{"SameDayEndOfLeapYear", 366, "2024-12-31", false},
                      WindowCase{"ThirtyBefore", 30, "2026-03-01", false},
                      WindowCase{"ThirtyAfter", 90, "2026-03-01", false},
                      WindowCase{"ThirtyOneBefore", 29, "2026-03-01", true},
                      WindowCase{"ThirtyOneAfter", 91, "2026-03-01", true},
                      WindowCase{"TurnOfTheYearAsks", 350, "2026-01-10", true},
                      WindowCase{"YearLaterWithinWindow", 10, "2027-01-25", false}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

// A change of screen asked for in frame 180 shows as a goto in frame 180; the
// new screen's instances and their creation calls appear in frame 181.
TEST(LaunchGate, GoingToFirstPageFollowsTheFrameRuleOfScreenChanges) {
  // Today's own day is stored, so the gate needs no reply and the change of screen comes from the
  // gate's decision alone.
  HeadlessRun run;
  run.frames(181).today(kToday).http_replies("").stored_settings(ini_with_day(kTodayDay));
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  // Both the frame before the goto and the frame of the goto still show the old screen complete,
  // with nothing of the new one created early.
  for (long f : {179L, 180L}) {
    EXPECT_EQ(run.frame(f).at("screen"), "launch") << f;
    EXPECT_EQ(run.instances(f, "server_check").size(), 1u) << f;
    EXPECT_EQ(run.instances(f, "logo_objjj").size(), 1u) << f;
    EXPECT_TRUE(run.instances(f, "go_app").empty()) << f;
    EXPECT_TRUE(run.calls(f, "ads_create_banner").empty()) << f;
  }
  EXPECT_TRUE(run.calls(179, "goto").empty());
  ASSERT_EQ(run.calls(180, "goto").size(), 1u);
  EXPECT_EQ(run.frame(181).at("screen"), "first_page");
  EXPECT_TRUE(run.calls(181, "goto").empty());
  EXPECT_TRUE(run.instances(181, "server_check").empty());
  EXPECT_TRUE(run.instances(181, "logo_objjj").empty());
  EXPECT_EQ(run.instances(181, "go_app").size(), 1u);
  EXPECT_EQ(run.calls(181, "ads_create_banner").size(), 1u);
}

TEST(LaunchGate, ReplyOneInFrameFiftyStoresTodayAndWaitsForFrame180) {
  HeadlessRun run;
  // A script line holds the frame, the status and the body: in frame 50 a finished reply, status
  // 0, with body 1.
  run.frames(181).today(kToday).http_replies("50 0 1\n");
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  const auto writes = run.all_calls("settings_write");
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].first, 50);
  EXPECT_EQ(writes[0].second.at("file"), "check_.ini");
  EXPECT_EQ(writes[0].second.at("section"), "day");
  EXPECT_EQ(writes[0].second.at("key"), "num");
  EXPECT_EQ(writes[0].second.at("value"), kTodayDay);
  const auto stored = run.stored_file();
  ASSERT_TRUE(stored.has_value());
  EXPECT_NE(stored->find("[day]"), std::string::npos) << *stored;
  EXPECT_NE(stored->find("60"), std::string::npos) << *stored;
  EXPECT_EQ(frames_of(run, "http_get"), std::vector<long>{1});
  // The reply came 130 frames early, yet the change of screen still waits for frame 180.
  expect_allowed(run);
  // The shared state first_page starts with: the launch values.
  EXPECT_EQ(run.frame(181).at("state").at("music"), 0.5);
  EXPECT_EQ(run.frame(181).at("state").at("adverts"), 2);
}

// A good reply that comes too late is still worth storing: it cannot undo the message in this run,
// but it spares the next run the question.
TEST(LaunchGate, ReplyOneAfterTheMessageStoresTheDayAndClosingEndsTheApp) {
  HeadlessRun first;
  // The limit of 400 frames lies far beyond the close in frame 210, so the run's end there is the
  // app's own doing.
  first.frames(400).today(kToday).http_replies("200 0 1\n").input("210 close-dialog\n");
  ASSERT_EQ(first.run(), 0) << first.stderr_text();
  expect_blocked(first);
  ASSERT_EQ(first.all_calls("settings_write").size(), 1u);
  EXPECT_EQ(first.all_calls("settings_write")[0].first, 200);
  EXPECT_EQ(first.all_calls("settings_write")[0].second.at("value"), kTodayDay);
  EXPECT_EQ(frames_of(first, "http_get"), std::vector<long>{1});
  // Closing the message ends the run in that frame.
  EXPECT_EQ(first.last_frame(), 210);
  std::vector<std::string> ops;
  for (const Json& c : first.calls(210)) {
    if (c.at("op") == "dialog_closed" || c.at("op") == "end") ops.push_back(c.at("op"));
  }
  // The order counts: the close is reported first and the end follows from it.
  EXPECT_EQ(ops, (std::vector<std::string>{"dialog_closed", "end"}));
  EXPECT_TRUE(first.all_calls("end").size() == 1u);
  ASSERT_TRUE(first.stored_file().has_value());

  // 24 days later: within the window of the stored day, so no request.
  HeadlessRun later;
  // The first run's file is handed over as written, so this also checks that the gate can read
  // back what it stored. 25 March is day 84, and 84 - 60 = 24.
  later.frames(181).today("2026-03-25").http_replies("").stored_settings(*first.stored_file());
  ASSERT_EQ(later.run(), 0) << later.stderr_text();
  ASSERT_EQ(later.calls(0, "settings_read").size(), 1u);
  EXPECT_EQ(later.calls(0, "settings_read")[0].at("value"), kTodayDay);
  EXPECT_TRUE(later.all_calls("http_get").empty());
  expect_allowed(later);
}

// The two forms differ where the script uses escapes: a backslash and an n in the script arrive as
// a real line end.
struct RefusedBody {
  const char* name;
  const char* script_body;  // as written in the reply script
  const char* delivered;    // as the gate gets it
};

class LaunchGateRefused : public ::testing::TestWithParam<RefusedBody> {};

TEST_P(LaunchGateRefused, AnyBodyButOneWritesNothingAndShowsTheMessage) {
  const RefusedBody& c = GetParam();
  // Day 20 is 40 away from day 60, so the gate asks, and there is an existing file whose text must
  // survive the refusal.
  const std::string old_file = ini_with_day(20);
  HeadlessRun run;
  run.frames(181).today(kToday).stored_settings(old_file);
  // The separating blank is left out for an empty body. For the body " 1" the line has two blanks,
  // and the second belongs to the body, so the gate must not trim it.
  run.http_replies(std::string("50 0") + (*c.script_body ? " " : "") + c.script_body + "\n");
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  const auto replies = run.all_calls("http_reply");
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].first, 50);
  EXPECT_EQ(replies[0].second.at("status"), 0);
  // Checks first that the body arrived with its line ends and blanks intact; otherwise the refusal
  // below would prove nothing about them.
  EXPECT_EQ(replies[0].second.at("body"), c.delivered);
  EXPECT_TRUE(run.all_calls("settings_write").empty());
  // An optional without a value is unequal to any string, so a deleted file fails here as well as
  // a changed one.
  EXPECT_EQ(run.stored_file(), old_file);
  // Refused: no further request.
  EXPECT_EQ(frames_of(run, "http_get"), std::vector<long>{1});
  expect_blocked(run);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, LaunchGateRefused,
    ::testing::Values(RefusedBody{"Zero", "0", "0"}, RefusedBody{"OneWithLineEnd", "1\\n", "1\n"},
                      RefusedBody{"OneWithCarriageReturn", "1\\r\\n", "1\r\n"},
                      RefusedBody{"Empty", "", ""}, RefusedBody{"BlankThenOne", " 1", " 1"},
                      RefusedBody{"Eleven", "11", "11"},
                      RefusedBody{"ErrorPage", "<html>1</html>", "<html>1</html>"}),
    [](const ::testing::TestParamInfo<RefusedBody>& info) { return std::string(info.param.name); });

// A refusal leaves no trace in storage, so the next run starts from the default of 1000 again
// instead of remembering the answer.
TEST(LaunchGate, AfterARefusalALaterRunTheSameDayAsksAgain) {
  HeadlessRun first;
  first.frames(181).today(kToday).http_replies("5 0 0\n");
  ASSERT_EQ(first.run(), 0) << first.stderr_text();
  expect_blocked(first);
  EXPECT_FALSE(first.stored_file().has_value());

  HeadlessRun later;
  later.frames(2).today(kToday).http_replies("");
  ASSERT_EQ(later.run(), 0) << later.stderr_text();
  EXPECT_EQ(later.calls(0, "settings_read").at(0).at("value"), 1000);
  EXPECT_EQ(frames_of(later, "http_get"), std::vector<long>{1});
}

// A reply script, the exact frames in which requests must go out, and whether the gate opens at
// frame 180.
struct RetryCase {
  const char* name;
  const char* replies;
  std::vector<long> get_frames;
  bool allowed;
};

class LaunchGateRetry : public ::testing::TestWithParam<RetryCase> {};

// A nonzero status, a failure or a reply still arriving, brings a new GET in the same frame;
// status 0 ends the asking. In FailuresThenOne the replies in frames 2, 3 and 4 each cause a
// request, and the good one in frame 5 causes none.
TEST_P(LaunchGateRetry, IncompleteRepliesAreFollowedAtOnceByTheSameRequest) {
  const RetryCase& c = GetParam();
  HeadlessRun run;
  // Runs on past 190, where one case has a failure after the message has been shown.
  run.frames(200).today(kToday).http_replies(c.replies);
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  EXPECT_EQ(frames_of(run, "http_get"), c.get_frames);
  // The frame list says when requests go out; this adds that each later one answers the current
  // request's reply, with a fresh id and the same address.
  EXPECT_TRUE(one_request_at_a_time(run, flag_url()));
  if (c.allowed) {
    expect_allowed(run);
    EXPECT_EQ(run.all_calls("settings_write").size(), 1u);
  } else {
    expect_blocked(run);
    EXPECT_TRUE(run.all_calls("settings_write").empty());
  }
}

// In the stale cases id=1 names a request that request 2 has replaced. Even a complete 1 for it
// must neither store the day nor open the gate, and a failure for it must not send a third
// request. Only an answer to id=2 counts.
INSTANTIATE_TEST_SUITE_P(
    Replies, LaunchGateRetry,
    ::testing::Values(
        RetryCase{"Failed", "2 -1\n", {1, 2}, false},
        RetryCase{"StillReceiving", "2 1\n", {1, 2}, false},
        RetryCase{"FailuresThenOne", "2 -1\n3 -28\n4 1\n5 0 1\n", {1, 2, 3, 4}, true},
        RetryCase{"FailureAfterTheMessageStillResends", "190 -7\n", {1, 190}, false},
        // Both lines answer request 1; the second is stale once request 2 is out.
        RetryCase{"TwoFailuresInOneFrame", "2 -1\n2 -1\n", {1, 2}, false},
        RetryCase{"StaleCompleteOneIsIgnored", "2 -1\n3 id=1 0 1\n", {1, 2}, false},
        RetryCase{"StaleFailureSendsNothing", "2 -1\n3 id=1 -1\n4 id=1 1\n", {1, 2}, false},
        RetryCase{"CurrentAnswerAfterAStaleOne", "2 -1\n3 id=1 0 1\n4 id=2 0 1\n", {1, 2}, true}),
    [](const ::testing::TestParamInfo<RetryCase>& info) { return std::string(info.param.name); });

TEST(LaunchGate, WithoutNetworkRequestsFollowEachOtherEveryFrame) {
  constexpr long kFrames = 200;
  std::string replies;
  // Fails each request one frame after it went out, switching between two negative statuses so
  // that neither is treated specially.
  for (long f = 2; f <= kFrames; ++f) replies += std::to_string(f) + (f % 2 ? " -6\n" : " -1\n");
  HeadlessRun run;
  run.frames(kFrames).today(kToday).http_replies(replies);
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  ASSERT_EQ(run.last_frame(), kFrames);
  std::vector<long> every_frame(kFrames);
  // Frame f sits at index f - 1, giving 1 to 200: the first request plus one for each of the 199
  // failures.
  for (long f = 1; f <= kFrames; ++f) every_frame[f - 1] = f;
  EXPECT_EQ(frames_of(run, "http_get"), every_frame);
  const auto gets = run.all_calls("http_get");
  // Ids run from 1 upwards without gaps, which the id=1 and id=2 lines of the retry scripts depend
  // on.
  for (std::size_t i = 0; i < gets.size(); ++i) EXPECT_EQ(gets[i].second.at("id"), i + 1);
  EXPECT_TRUE(one_request_at_a_time(run, flag_url()));
  // The retries go on after frame 180, yet the message must not be shown a second time.
  expect_blocked(run);
}

// The setting replaces the scheme, host and port, while the path of the flag stays the same.
TEST(LaunchGate, UsesTheMakerServerSetting) {
  HeadlessRun run;
  run.frames(2)
      .today(kToday)
      .http_replies("")
      .arg("--maker-server")
      .arg("https://maker.example:8443");
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  ASSERT_EQ(run.calls(1, "http_get").size(), 1u);
  EXPECT_EQ(run.calls(1, "http_get")[0].at("url"), flag_url("https://maker.example:8443"));
}

// An option and a value that the program must refuse at start.
struct BadSetting {
  const char* name;
  const char* option;
  const char* value;
};

class LaunchBadSettings : public ::testing::TestWithParam<BadSetting> {};

// A refused setting is a distinct exit status, not a crash or a silent fallback to the default.
TEST_P(LaunchBadSettings, StopWithStatusThreeAndOneLineNamingTheSetting) {
  const BadSetting& c = GetParam();
  HeadlessRun run;
  run.frames(5).arg(c.option).arg(c.value);
  EXPECT_EQ(run.run(), 3);
  const std::string err = run.stderr_text();
  // Counting line ends checks that the message is a single, finished line.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find(c.option), std::string::npos) << err;
  // No frame was recorded, so the program stopped before the run began.
  EXPECT_TRUE(run.trace().empty());
}

// The maker server has to be https with nothing after the host and optional port, so a path and a
// query are each refused. The store option also checks its scheme, even when the host is a
// familiar one.
INSTANTIATE_TEST_SUITE_P(
    Options, LaunchBadSettings,
    ::testing::Values(BadSetting{"MakerNotHttps", "--maker-server", "http://x"},
                      BadSetting{"MakerWithPath", "--maker-server", "https://x/quembri"},
                      BadSetting{"MakerWithQuery", "--maker-server", "https://x?y=1"},
                      BadSetting{"StoreFtp", "--store", "ftp://play.google.com"}),
    [](const ::testing::TestParamInfo<BadSetting>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rp::test
