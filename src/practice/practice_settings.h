#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rp {

// The speed trainer: the tempo starts at `from` and rises by `step` every
// `every` cycles of the loop until it reaches `to`, where it holds.
struct TrainerSettings {
  int from = 80;
  int to = 120;
  int step = 4;
  int every = 2;  // cycles
  bool operator==(const TrainerSettings&) const = default;
};

// How the player wants the rhythms played. The defaults are each pad's
// recording as it is.
struct PracticeSettings {
  std::optional<int> bpm;  // nothing: the rhythm's own tempo
  int count_in = 0;        // cycles of clicks before the loop
  bool click = false;
  bool goblet = true;  // the parts that play
  bool frame = true;
  bool claps = true;
  bool skeleton = false;
  std::optional<TrainerSettings> trainer;

  bool operator==(const PracticeSettings&) const = default;
  // Every setting at its default: the pads play their recordings unchanged.
  [[nodiscard]] bool is_default() const { return *this == PracticeSettings{}; }
  // Anything that only a new render can give (all but the defaults).
  [[nodiscard]] bool needs_render() const { return !is_default(); }
};

inline constexpr int kMinBpm = 30;
inline constexpr int kMaxBpm = 300;
inline constexpr int kMaxCountIn = 2;
inline constexpr int kMaxTrainerEvery = 64;

// The settings a settings text gives, or the fault that keeps it from being one.
struct PracticeParse {
  std::optional<PracticeSettings> settings;
  std::string fault;  // "bpm: \"20\" is not a whole number from 30 to 300"
};

// settings text: comma-separated key=value items, any subset in any order, each key
// at most once: bpm=N, count-in=0|1|2, click=0|1, mute=PARTS (goblet, frame,
// claps joined by '+'), skeleton=0|1, trainer=FROM:TO:STEP:EVERY. The empty
// text is the defaults.
PracticeParse parse_practice(std::string_view spec);

// The settings text of `settings` in the order above, defaults left out ("" for the
// defaults); parse_practice gives the same settings back.
std::string print_practice(const PracticeSettings& settings);

}  // namespace rp
