// --frame-times: the record of every frame and practice render that the
// window bench reads, written at the end of the run without touching what
// else the run writes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "headless_run.h"
#include "pads_support.h"
#include "practice_support.h"

namespace rp::test {
namespace {

namespace fs = std::filesystem;

// Runs the app headless with --frame-times and checks both what the record says and that asking
// for it changes nothing else. read_record turns the text into a Record; the first test checks the
// numbering and time order of its frames and places the single render inside the press frame. The
// second runs the same practice script with and without the option and compares traces and audio.
// The files are read while their HeadlessRun is alive, since the folder goes with the object.
struct FrameLine {
  long frame = 0;
  long long slot = 0, begin = 0, present = 0, end = 0, cpu = 0;
  int drawn = -1;
};

struct RenderLine {
  long long start = 0, end = 0;
};

struct Record {
  std::vector<FrameLine> frames;
  std::vector<RenderLine> renders;
  std::vector<std::string> unknown;
};

Record read_record(const fs::path& file) {
  Record r;
  std::istringstream in(read_text(file));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "frame") {
      FrameLine f;
      words >> f.frame >> f.slot >> f.begin >> f.present >> f.end >> f.cpu >> f.drawn;
      // A line that is too short sets failbit, and leftover text keeps eofbit off, so either lands
      // in unknown. The frame is stored all the same; when only the last word is missing, drawn
      // stays at -1, which the 0-or-1 check rejects.
      if (words.fail() || !words.eof()) r.unknown.push_back(line);
      r.frames.push_back(f);
    } else if (kind == "render") {
      RenderLine s;
      words >> s.start >> s.end;
      if (words.fail() || !words.eof()) r.unknown.push_back(line);
      r.renders.push_back(s);
    } else {
      r.unknown.push_back(line);
    }
  }
  return r;
}

// Pad 1 pressed with a practice tempo, so that one loop is rendered.
std::string press_pad_one() {
  const auto [x, y] = placed_centre(kPracticeScreen, "sngs_1");
  return tap(10, x, y);
}

void practice_run(HeadlessRun& run, long frames) {
  run.frames(frames)
      .start_screen(kPracticeScreen)
      .input(press_pad_one())
      .arg("--practice")
      .arg("bpm=80");
}

TEST(FrameTimes, HoldEveryFrameInOrderAndTheRenderThatRan) {
  HeadlessRun run;
  practice_run(run, 40);
  const fs::path file = run.folder() / "frames.txt";
  run.no_trace().arg("--frame-times").arg(file.string());
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  const Record r = read_record(file);
  // The message is evaluated only on failure, when unknown has at least one line, so front() is
  // not reached on an empty vector.
  EXPECT_TRUE(r.unknown.empty()) << r.unknown.front();
  ASSERT_EQ(r.frames.size(), 40u);
  for (std::size_t i = 0; i < r.frames.size(); ++i) {
    const FrameLine& f = r.frames[i];
    EXPECT_EQ(f.frame, static_cast<long>(i) + 1);
    EXPECT_EQ(f.slot, f.begin) << "a headless run is paced by nobody: no slot";
    EXPECT_LE(f.begin, f.present);
    EXPECT_LE(f.present, f.end);
    EXPECT_GE(f.cpu, 0);
    EXPECT_TRUE(f.drawn == 0 || f.drawn == 1);
    // Frames may leave a gap between them but must not overlap; the first has no predecessor to
    // compare with.
    if (i > 0) {
      EXPECT_LE(r.frames[i - 1].end, f.begin);
    }
  }
  EXPECT_EQ(r.frames.front().drawn, 1) << "the first frame is drawn";
  ASSERT_EQ(r.renders.size(), 1u);
  const RenderLine& render = r.renders.front();
  EXPECT_LT(render.start, render.end);
  // The press frame waits for its render, headless.
  const FrameLine& press = r.frames[9];
  // Index 9 is frame 10, by the numbering checked in the loop, and 10 is the frame press_pad_one
  // gives to tap.
  EXPECT_LE(press.begin, render.start);
  EXPECT_LE(render.end, press.end);
}

TEST(FrameTimes, LeaveTheTraceAndTheSoundAsTheyAre) {
  HeadlessRun plain;
  practice_run(plain, 60);
  plain.audio_out();
  ASSERT_EQ(plain.run(), 0) << plain.stderr_text();
  HeadlessRun timed;
  practice_run(timed, 60);
  timed.audio_out().arg("--frame-times").arg((timed.folder() / "frames.txt").string());
  ASSERT_EQ(timed.run(), 0) << timed.stderr_text();
  // An ASSERT, because the loop indexes both traces by the length of the first.
  ASSERT_EQ(plain.trace().size(), timed.trace().size());
  for (std::size_t i = 0; i < plain.trace().size(); ++i) {
    EXPECT_EQ(plain.trace()[i], timed.trace()[i]) << "frame " << i;
  }
  EXPECT_EQ(read_text(plain.audio_file()), read_text(timed.audio_file()));
}

}  // namespace
}  // namespace rp::test
