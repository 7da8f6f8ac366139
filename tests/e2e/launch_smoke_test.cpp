/*
 * Runs the program for twelve frames with no scripted reply and checks the start of its trace: the
 * launch screen and its initial state in frame 0, then the first request and the frame rate in
 * frame 1.
 */
#include <gtest/gtest.h>

#include "headless_run.h"

namespace rp::test {
namespace {

TEST(LaunchSmoke, FrameZeroCreatesTheLaunchScreenAndFrameOneFollows) {
  HeadlessRun run;
  run.frames(12).today("2026-03-01").http_replies("");
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  ASSERT_EQ(run.last_frame(), 12);
  const Json& f0 = run.frame(0);
  EXPECT_EQ(f0.at("screen"), "launch");
  EXPECT_EQ(f0.at("state").at("music"), 0.5);
  EXPECT_EQ(f0.at("state").at("adverts"), 2);
  EXPECT_TRUE(f0.at("state").at("snd").is_null());
  EXPECT_EQ(run.calls(0, "power_saving_off").size(), 1u);
  EXPECT_EQ(run.calls(1, "http_get").size(), 1u);
  EXPECT_EQ(run.frame(1).at("fps"), 60);
}

}  // namespace
}  // namespace rp::test
