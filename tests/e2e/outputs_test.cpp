// The files a run writes for its caller: a write that fails ends the run with
// one line and status 1, and nothing half-written stays under the final name.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "headless_run.h"

namespace rp::test {
namespace {

namespace fs = std::filesystem;

// One case of a lost output: the run gets `option` followed by `prefix` and the expanded `target`
// as a single argument, so a screenshot case passes 3:/dev/full.
struct LostOutput {
  const char* name;
  const char* option;
  const char* target;  // "{}" is the run's folder
  const char* prefix;  // of the --screenshot value
};

// Replaces the first {} alone; a pattern without one, such as /dev/full, comes back unchanged.
std::string in_folder(const std::string& pattern, const fs::path& folder) {
  std::string text = pattern;
  if (const auto at = text.find("{}"); at != std::string::npos)
    text.replace(at, 2, folder.string());
  return text;
}

class LostOutputs : public ::testing::TestWithParam<LostOutput> {};

TEST_P(LostOutputs, EndTheRunWithOneLineAndStatusOne) {
  const LostOutput& c = GetParam();
  HeadlessRun run;
  const std::string target = in_folder(c.target, run.folder());
  // The folder check below accepts just storage and stderr.txt, so the run must not leave a trace
  // of its own there.
  run.no_trace().frames(20).arg(c.option).arg(c.prefix + target);
  EXPECT_EQ(run.run(), 1) << run.stderr_text();
  const std::string& err = run.stderr_text();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find(c.option), std::string::npos) << err;
  // The path is looked for without its frame prefix, so the message has to name the file itself.
  EXPECT_NE(err.find(target), std::string::npos) << err;
  // Nothing else was left in the folder: no final file, no temporary one.
  for (const auto& entry : fs::directory_iterator(run.folder())) {
    const std::string leaf = entry.path().filename().string();
    EXPECT_TRUE(leaf == "storage" || leaf == "stderr.txt") << leaf;
  }
}

// Each option fails in two ways: /dev/full opens normally but refuses the data with "no space
// left", while a path under a folder that was never created cannot be opened at all.
INSTANTIATE_TEST_SUITE_P(
    Outputs, LostOutputs,
    ::testing::Values(
        LostOutput{"TraceToAFullDisk", "--trace", "/dev/full", ""},
        LostOutput{"TraceToAMissingFolder", "--trace", "{}/missing/t.jsonl", ""},
        LostOutput{"AudioToAFullDisk", "--audio-out", "/dev/full", ""},
        LostOutput{"AudioToAMissingFolder", "--audio-out", "{}/missing/a.wav", ""},
        LostOutput{"FrameTimesToAFullDisk", "--frame-times", "/dev/full", ""},
        LostOutput{"FrameTimesToAMissingFolder", "--frame-times", "{}/missing/f.txt", ""},
        LostOutput{"ScreenshotToAFullDisk", "--screenshot", "/dev/full", "3:"},
        LostOutput{"ScreenshotToAMissingFolder", "--screenshot", "{}/missing/s.png", "3:"}),
    [](const ::testing::TestParamInfo<LostOutput>& info) { return std::string(info.param.name); });

TEST(Outputs, ALostOutputLeavesTheOthersUnwrittenToo) {
  HeadlessRun run;
  run.no_trace().frames(20).audio_out().arg("--trace").arg((run.folder() / "t.jsonl").string());
  // Only the screenshot's path is bad; the trace and the audio could both be written, yet neither
  // may appear.
  run.arg("--screenshot").arg("10:" + (run.folder() / "missing" / "s.png").string());
  EXPECT_EQ(run.run(), 1) << run.stderr_text();
  EXPECT_FALSE(fs::exists(run.folder() / "t.jsonl"));
  EXPECT_FALSE(fs::exists(run.audio_file()));
}

TEST(Outputs, ATraceIntoAClosedPipeEndsTheRun) {
  HeadlessRun run;
  const fs::path script = run.folder() / "closed_pipe.sh";
  std::string command = app_binary().string();
  // So many frames give far more trace than a pipe holds, so the run is still writing after head
  // has taken its 10 bytes and gone.
  command.append(" --headless --frames 100000 --storage ").append(run.storage().string());
  command.append(" --trace /dev/stdout 2>").append((run.folder() / "err.txt").string());
  // PIPESTATUS[0] is the app's status; the pipeline's own would be that of head, which succeeds.
  command.append(" </dev/null | head -c 10 >/dev/null\nexit ${PIPESTATUS[0]}\n");
  write_text(script, command);
  // PIPESTATUS belongs to bash, and std::system uses sh, hence the script file run by name.
  const int raw = std::system(("bash '" + script.string() + "'").c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  // Death by SIGPIPE would show here as 141 (128 + 13), so 1 means the app handled the failed
  // write itself.
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  const std::string err = read_text(run.folder() / "err.txt");
  EXPECT_NE(err.find("--trace: cannot write /dev/stdout"), std::string::npos) << err;
}

TEST(Outputs, AWholeRunPutsEveryOutputUnderItsName) {
  HeadlessRun run;
  run.frames(20).audio_out().arg("--screenshot").arg("3:" + (run.folder() / "s.png").string());
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  EXPECT_EQ(run.last_frame(), 20);
  EXPECT_GT(fs::file_size(run.folder() / "s.png"), 1000u);
  // A 44-byte WAV header, then 20 frames of 800 two-byte samples: 32044 bytes.
  EXPECT_EQ(fs::file_size(run.audio_file()), 44u + 20 * 800 * 2);
  for (const auto& entry : fs::directory_iterator(run.folder())) {
    EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos) << entry.path();
  }
}

}  // namespace
}  // namespace rp::test
