/*
 * Checks practice rendering from a JSON request against the shipped rhythm file. A request for the
 * recording's own settings must give the same samples as the plain loop renderer, and a request
 * that cannot be met must come back with a problem text and no sound.
 */
#include "hosts/web_synth/practice_render.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "synth/loop_renderer.h"
#include "synth/pcm16.h"
#include "synth/rhythm_book.h"
#include "synth/sound_list.h"

namespace rp::synth {
namespace {

const RhythmBook& book() {
  // Loaded on the first call and kept until the program ends, so the tests share one book and the
  // reference stays valid.
  static const RhythmBook the_book = [] {
    const std::filesystem::path data = RP_SOURCE_DATA_DIR;
    return load_rhythm_book(data / "rhythms.json", load_sound_names(data / "sounds.json"));
  }();
  return the_book;
}

TEST(PracticeRender, AtTheRecordingsOwnSettingsIsItsLoop) {
  const Loop loop = render_recording(book().recordings.at("r1_s1"));
  const std::vector<short> expected = quantise_16(loop.samples);
  for (const char* request :
       {R"({"recording": "r1_s1"})",
        R"({"recording": "r1_s1", "bpm": 0, "goblet": true, "frame": true, "claps": true,
            "click": false, "skeleton": false, "count_in_cycles": 0})",
        R"({"recording": "r1_s1", "bpm": 111})"}) {
    const PracticeRender render = render_practice(book(), request);
    EXPECT_EQ(render.problem, "") << request;
    EXPECT_EQ(std::vector<short>(render.loop.begin(), render.loop.end()), expected) << request;
    EXPECT_TRUE(render.intro.empty()) << request;
    EXPECT_EQ(render.cycle_frames, loop.cycle_samples) << request;
    EXPECT_EQ(render.tempo, 1.0) << request;
  }
}

TEST(PracticeRender, ARequestItCannotRenderIsAProblem) {
  struct Case {
    const char* name;
    const char* request;
    const char* problem;
  };
  const Case cases[] = {
      {"a recording with no rhythm entry", R"({"recording": "sngs_mine"})",
       "no rhythm entry for 'sngs_mine'"},
      {"no recording", R"({"bpm": 80})", "a malformed request"},
      {"no JSON", "bpm=80", "a malformed request"},
      {"a member of the wrong type", R"({"recording": "r1_s1", "click": "yes"})",
       "a malformed request"},
  };
  for (const Case& c : cases) {
    const PracticeRender render = render_practice(book(), c.request);
    // Compares only the beginning of the problem, so further detail may follow it.
    EXPECT_EQ(render.problem.rfind(c.problem, 0), 0u) << c.name << ": " << render.problem;
    EXPECT_TRUE(render.loop.empty()) << c.name;
  }
}

}  // namespace
}  // namespace rp::synth
