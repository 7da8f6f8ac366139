// rhythm_synth: renders every recording of the app's sound list from the
// rhythm descriptions in data/rhythms.json.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "rhythm_synth/render_command.h"
#include "rhythm_synth/render_jobs.h"
#include "rhythm_synth/stroke_command.h"
#include "synth/rhythm_book.h"
#include "synth/sound_list.h"

int main(int argc, char** argv) {
  // The subcommands are picked out before the main options are parsed, because those have required
  // entries the subcommands lack. Shifting argv by one puts the subcommand word where the program
  // name would be.
  if (argc > 1 && std::string(argv[1]) == "stroke") {
    return rp::synth::run_stroke_command(argc - 1, argv + 1);
  }
  if (argc > 1 && std::string(argv[1]) == "render") {
    return rp::synth::run_render_command(argc - 1, argv + 1);
  }
  CLI::App app{"Renders the rhythm recordings as looping FLAC files"};
  std::string rhythms_path, sounds_path, out_dir;
  std::vector<std::string> only;
  // hardware_concurrency may return 0 when the count is unknown, so at least one job is kept.
  int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  app.add_option("--rhythms", rhythms_path, "rhythm descriptions (rhythms.json)")->required();
  app.add_option("--sounds", sounds_path, "the app's sound list (sounds.json)")->required();
  app.add_option("--out", out_dir, "folder for the FLAC files")->required();
  app.add_option("--only", only, "render just these recordings (repeatable)");
  app.add_option("--jobs", jobs, "parallel renders (default: hardware threads)")
      ->check(CLI::PositiveNumber);
  bool levels = false;
  app.add_flag("--levels", levels, "print each file's loudness, true peak and limiting");
  // Returns from main on a bad option or a help request, so no file has been read or written by
  // then.
  CLI11_PARSE(app, argc, argv);

  const auto start = std::chrono::steady_clock::now();
  try {
    // The names are needed first, since the rhythm book is checked against them.
    std::vector<std::string> names = rp::synth::load_sound_names(sounds_path);
    // The whole list is checked even with --only, so a gap shows at once.
    const rp::synth::RhythmBook book = rp::synth::load_rhythm_book(rhythms_path, names);
    std::vector<std::string> problems;
    if (!only.empty()) {
      // Unknown names are collected, so that one run reports them all.
      for (const std::string& name : only) {
        if (std::find(names.begin(), names.end(), name) == names.end()) {
          problems.push_back("recording '" + name + "' is not in the sound list");
        }
      }
      names = only;
    }
    // Thrown before the output folder is created, so a mistyped name leaves nothing behind on
    // disk.
    if (!problems.empty()) throw rp::synth::BookError(problems);

    std::filesystem::create_directories(out_dir);
    const rp::synth::RenderSummary summary = rp::synth::render_sounds(book, names, out_dir, jobs);
    if (levels) {
      for (const std::string& line : summary.levels) std::printf("%s\n", line.c_str());
    }
    for (const std::string& failure : summary.failures) {
      std::fprintf(stderr, "rhythm_synth: %s\n", failure.c_str());
    }
    // The time includes loading and checking the JSON files, not just rendering.
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("rhythm_synth: %d files, %.1f s of audio, %.2f s with %d jobs\n", summary.files,
                summary.audio_seconds, wall, jobs);
    // With no file written, the loudness fields still hold their starting values of 1e9 and -1e9,
    // which would print as nonsense.
    if (summary.files > 0) {
      std::printf(
          "rhythm_synth: loudness %.2f to %.2f LUFS, true peak at most %.2f dBTP, "
          "most limiting %.2f dB (%s)\n",
          summary.quietest_lufs, summary.loudest_lufs, summary.highest_true_peak,
          summary.worst_limiting_db, summary.most_limited.c_str());
    }
    // A failed recording makes the exit status 1 even though the other files have been written.
    return summary.failures.empty() ? 0 : 1;
  } catch (const rp::synth::BookError& e) {
    // BookError derives from runtime_error, so its handler must come before the general one, or
    // the problems would lose their prefix on each line.
    for (const std::string& problem : e.problems()) {
      std::fprintf(stderr, "rhythm_synth: %s\n", problem.c_str());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "rhythm_synth: %s\n", e.what());
  }
  return 1;
}
