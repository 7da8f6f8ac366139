#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "data/stroke_notation.h"

namespace rp {

// What the player plays at the end of a loop's last cycle.
enum class LoopFill { kNone, kRoll, kRun, kBreak, kDoum };
// The frame drum that plays beside the goblet drum.
enum class FrameDrum { kNone, kRiq, kDaf, kBendir };

// A base rhythm: one cycle of its strokes.
struct BaseEntry {
  std::string name;    // in English, "Maqsum"
  std::string arabic;  // "مقسوم"
  std::string meter;   // as written, "10/8"
  int beats = 0;       // of the meter: 10
  int unit = 0;        // 8
  int bars = 1;
  // How the beats of a bar group, in units of the meter ("2+2+2+3" in 9/8:
  // {2, 2, 2, 3}); empty when the file gives none.
  std::vector<int> grouping;
  StrokeLine strokes;  // the goblet drum
  // As many steps as `strokes`; when absent the synthesizer derives them.
  std::optional<StrokeLine> frame_strokes;
  std::optional<StrokeLine> clap_strokes;
};

// A recording: a base rhythm at a tempo, and how it is varied. A variation
// the entry leaves out is left out here too: its default is the
// synthesizer's.
struct RecordingEntry {
  std::string base;  // names a BaseEntry
  double bpm = 0;    // quarter notes per minute
  int cycles = 0;    // whole cycles in the loop
  std::optional<double> ka, accent, swing, tune, humanise_ms, flam, frame_level;
  std::optional<LoopFill> fill;
  std::optional<FrameDrum> frame;
  std::optional<bool> claps;
  std::optional<std::uint64_t> seed;
};

struct ClickEntry {
  std::optional<double> ms, freq;
};

// data/rhythms.json, every member checked. A DataError names the file, the
// entry and the fault.
struct RhythmFile {
  std::map<std::string, BaseEntry> bases;
  std::map<std::string, RecordingEntry> recordings;
  std::map<std::string, ClickEntry> clicks;

  // With `faults`, an entry at fault is left out and its line added, so that
  // one pass shows every fault of the file; without, the first one throws.
  static RhythmFile load(const std::filesystem::path& file,
                         std::vector<std::string>* faults = nullptr);
  static RhythmFile parse(const nlohmann::json& doc, const std::string& file,
                          std::vector<std::string>* faults = nullptr);

  // An entry of the "recordings" section on its own (the notes beside a
  // user's recording), read against these bases.
  [[nodiscard]] RecordingEntry read_recording(const nlohmann::json& node, const std::string& file,
                                              const std::string& entry) const;
};

}  // namespace rp
