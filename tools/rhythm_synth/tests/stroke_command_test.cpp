// `rhythm_synth stroke` run as a program: a bad number stops it with one line
// and no file; a write that fails leaves no partial WAV.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace rp::synth {
namespace {

namespace fs = std::filesystem;

// What one run of the program leaves for a test to judge: its exit status and all it wrote to
// stderr.
struct Outcome {
  int status;
  std::string err;
};

// `prefix` runs in the shell before the command (limits, signals).
Outcome run_stroke(const fs::path& folder, const std::string& arguments,
                   const std::string& prefix = "") {
  // The error file sits beside the output folder, not in it, so that files_in sees only what the
  // program itself left there.
  const fs::path err = folder.parent_path() / (folder.filename().string() + ".err");
  const std::string command = prefix +
                              "'" RP_RHYTHM_SYNTH
                              "' stroke --instrument goblet "
                              "--stroke D --out '" +
                              (folder / "d.wav").string() + "' " + arguments + " 2>'" +
                              err.string() + "'";
  const int raw = std::system(command.c_str());
  std::ifstream in(err);
  // A normal exit gives its own code; death by a signal gives 128 plus the signal number, as
  // shells report it, so a crash also counts as non-zero.
  Outcome run{WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw),
              std::string(std::istreambuf_iterator<char>(in), {})};
  fs::remove(err);
  return run;
}

// Directory order is unspecified, so comparing the result with a list is only sound for at most
// one file.
std::vector<std::string> files_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename());
  }
  return names;
}

// One rejected command line: the test's name suffix, the arguments added to the common ones, and
// the text the error must contain.
struct BadNumber {
  const char* name;
  std::string arguments;
  const char* says;
};

// GoogleTest finds this by argument-dependent lookup and prints the short name in place of the
// struct's raw bytes.
void PrintTo(const BadNumber& c, std::ostream* os) { *os << c.name; }

class StrokeCommandBadNumber : public ::testing::TestWithParam<BadNumber> {};

TEST_P(StrokeCommandBadNumber, ExitsWithOneLineAndNoFile) {
  const BadNumber& c = GetParam();
  test::TempFolder temp;
  const fs::path folder = temp.path() / "out";
  fs::create_directory(folder);
  const Outcome run = run_stroke(folder, c.arguments);
  EXPECT_NE(run.status, 0);
  // Exactly one newline means one complete line, so a usage text printed after the error would
  // fail here.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  EXPECT_TRUE(files_in(folder).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, StrokeCommandBadNumber,
    ::testing::Values(
        BadNumber{"velocity_nan", "--velocity NaN", "--velocity"},
        BadNumber{"velocity_infinite", "--velocity inf", "--velocity"},
        BadNumber{"velocity_over_the_top", "--velocity 1.3", "--velocity"},
        BadNumber{"velocity_negative", "--velocity -0.5", "--velocity"},
        BadNumber{"velocity_with_text", "--velocity 0.5x", "--velocity"},
        BadNumber{"seed_two_to_the_64", "--velocity 0.8 --seed 18446744073709551616", "--seed"},
        BadNumber{"seed_negative", "--velocity 0.8 --seed -1", "--seed"},
        BadNumber{"seed_of_400_digits", "--velocity 0.8 --seed " + std::string(400, '9'), "--seed"},
        BadNumber{"seed_in_hex", "--velocity 0.8 --seed 0x10", "--seed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StrokeCommand, WritesTheWavUnderItsNameOnly) {
  test::TempFolder temp;
  const fs::path folder = temp.path() / "out";
  fs::create_directory(folder);
  // The seed is 2^64 - 1, the largest accepted, one below the rejected value in the table above.
  const Outcome run = run_stroke(folder, "--velocity 0.8 --seed 18446744073709551615 --dry");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(files_in(folder), std::vector<std::string>{"d.wav"});
  // A plain PCM WAV header takes 44 bytes, so a larger file holds more than a bare header.
  EXPECT_GT(fs::file_size(folder / "d.wav"), 44U);
}

// A disk that fills up, as a limit on the size of any file the program
// writes (its signal ignored, so that the write fails instead).
TEST(StrokeCommand, AFailedWriteLeavesNoFile) {
  test::TempFolder temp;
  const fs::path folder = temp.path() / "out";
  fs::create_directory(folder);
  // An ignored signal stays ignored in the program the shell starts, so crossing the limit makes
  // the write return an error where the default action would kill the process.
  const Outcome run = run_stroke(folder, "--velocity 0.8", "trap '' XFSZ; ulimit -f 16; ");
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
  EXPECT_TRUE(files_in(folder).empty());
}

}  // namespace
}  // namespace rp::synth
