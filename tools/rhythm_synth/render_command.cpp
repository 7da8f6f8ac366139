/*
 * Fills a PracticeSettings from the command line, looks up one recording in the rhythm book and
 * renders it as a loop with an optional count-in. Options that are not given leave the defaults of
 * PracticeSettings in place. The files are written only after rendering has succeeded, the loop
 * first and then the count-in.
 */
#include "rhythm_synth/render_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "data/sound_list.h"
#include "rhythm_synth/flac_writer.h"
#include "synth/practice.h"
#include "synth/rhythm_book.h"

namespace rp::synth {

int run_render_command(int argc, char** argv) {
  CLI::App app{"Renders one recording with practice settings to a 16-bit FLAC file"};
  app.name("rhythm_synth render");
  std::string rhythms, name, out, intro_out;
  std::vector<std::string> muted;
  PracticeSettings settings;
  app.add_option("--rhythms", rhythms, "rhythm descriptions (rhythms.json)")->required();
  app.add_option("--recording", name, "the recording entry to render")->required();
  app.add_option("--bpm", settings.bpm, "tempo, 30 to 300 (default: the recording's own)")
      ->check(CLI::Range(30.0, 300.0));
  app.add_option("--mute", muted, "parts left out (repeatable)")
      ->check(CLI::IsMember({"goblet", "frame", "claps"}));
  app.add_flag("--click", settings.click, "a click on the beats");
  app.add_flag("--skeleton", settings.skeleton, "the base rhythm's doums and teks only");
  app.add_option("--count-in", settings.count_in_cycles, "cycles of clicks before the loop")
      ->check(CLI::Range(0, 2));
  app.add_option("--out", out, "FLAC file for the loop")->required();
  app.add_option("--intro-out", intro_out, "FLAC file for the count-in");
  CLI11_PARSE(app, argc, argv);
  // The membership check has already refused other words, so the three comparisons cover all
  // values. Naming a part twice has no further effect.
  for (const std::string& part : muted) {
    if (part == "goblet") settings.goblet = false;
    if (part == "frame") settings.frame = false;
    if (part == "claps") settings.claps = false;
  }
  try {
    // No list of required names is passed, so the sound list plays no part here and any recording
    // entry in the book can be rendered.
    const RhythmBook book = load_rhythm_book(rhythms);
    const auto recording = book.recordings.find(name);
    if (recording == book.recordings.end()) {
      throw std::runtime_error("no recording entry \"" + name + "\"");
    }
    const auto click = book.clicks.find(kClickSound);
    // A book without an entry for the click sound still works: a default Click takes its place.
    const PracticeLoop loop = render_practice(recording->second, settings,
                                              click != book.clicks.end() ? click->second : Click{});
    write_flac_atomically(out, loop.loop.samples, kSampleRate);
    // The count-in is saved only if a path was given. If this write fails, the loop file is
    // already in place although the command returns 1.
    if (!intro_out.empty()) write_flac_atomically(intro_out, loop.intro, kSampleRate);
    std::printf("rhythm_synth render: %s, %d cycles of %lld samples, tempo %.4f of its own\n",
                name.c_str(), loop.loop.cycles, static_cast<long long>(loop.loop.cycle_samples),
                loop.tempo);
    return 0;
  } catch (const BookError& e) {
    // Problems in the rhythm file are printed one per line, each with the command's prefix.
    for (const std::string& problem : e.problems()) {
      std::fprintf(stderr, "rhythm_synth render: %s\n", problem.c_str());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "rhythm_synth render: %s\n", e.what());
  }
  return 1;
}

}  // namespace rp::synth
