#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "headless_run.h"

namespace rp::test {
namespace {

// The window build with no display to open a window on: a clear line and
// status 1, not a window nobody can see.
TEST(PlatformErrors, NoDisplayIsReportedAndEndsTheRun) {
  const auto dir = std::filesystem::temp_directory_path() / "rp-no-display";
  std::filesystem::create_directories(dir);
  const std::string err = (dir / "stderr.txt").string();
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= '" +
                              app_binary().string() + "' --frames 5 --storage '" + dir.string() +
                              "' 2>'" + err + "' </dev/null";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  std::ifstream in(err);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("rhythmpads: cannot start the display: no display"), std::string::npos)
      << text.str();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace rp::test
