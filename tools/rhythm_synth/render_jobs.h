#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "synth/rhythm_types.h"

namespace rp::synth {

struct RenderSummary {
  int files = 0;
  double audio_seconds = 0;
  std::vector<std::string> failures;  // one line per recording that failed
  // Loudness after levelling, over every file written.
  double quietest_lufs = 1e9, loudest_lufs = -1e9, highest_true_peak = -1e9;
  double worst_limiting_db = 0;
  std::string most_limited;
  // "name lufs true-peak limiting" per file, in the order they finished.
  std::vector<std::string> levels;
};

// Renders each named sound of `book` to `out_dir`/NAME.flac, `jobs` at a time.
// Every name must have a recording or click entry (load_rhythm_book checks).
RenderSummary render_sounds(const RhythmBook& book, const std::vector<std::string>& names,
                            const std::filesystem::path& out_dir, int jobs);

}  // namespace rp::synth
