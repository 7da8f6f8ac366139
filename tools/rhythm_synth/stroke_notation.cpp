/*
 * Parses stroke text straight into patterns of hits. The three public parsers share one routine
 * and differ only in the token table and the layer name used in error messages. The text is split
 * at white space, and each word is a bar line, a rest or a stroke with an optional accent mark.
 */
#include "rhythm_synth/stroke_notation.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <stdexcept>

namespace rp::synth {
namespace {

constexpr double kAccentBoost = 1.3;

using TokenTable = std::map<std::string, Step>;

const TokenTable& drum_tokens() {
  static const TokenTable table = {
      {"D", {{Voice::kDoum, 0.0, 0.85}}},
      {"d", {{Voice::kDoum, 0.0, 0.45}}},
      {"T", {{Voice::kTek, 0.0, 0.8}}},
      {"t", {{Voice::kTek, 0.0, 0.4}}},
      {"K", {{Voice::kKa, 0.0, 0.7}}},
      {"k", {{Voice::kKa, 0.0, 0.35}}},
      {"tk", {{Voice::kTek, 0.0, 0.7}, {Voice::kKa, 0.5, 0.55}}},
      {"tr",
       {{Voice::kTek, 0.0, 0.5},
        {Voice::kKa, 0.25, 0.42},
        {Voice::kTek, 0.5, 0.5},
        {Voice::kKa, 0.75, 0.45}}},
  };
  return table;
}

const TokenTable& frame_tokens() {
  static const TokenTable table = {
      {"B", {{Voice::kFrameBass, 0.0, 0.8}}},  {"b", {{Voice::kFrameBass, 0.0, 0.45}}},
      {"S", {{Voice::kFrameSlap, 0.0, 0.85}}}, {"s", {{Voice::kFrameSlap, 0.0, 0.5}}},
      {"J", {{Voice::kJingle, 0.0, 0.7}}},     {"j", {{Voice::kJingle, 0.0, 0.35}}},
  };
  return table;
}

const TokenTable& clap_tokens() {
  static const TokenTable table = {
      {"C", {{Voice::kClap, 0.0, 0.8}}},
      {"c", {{Voice::kClap, 0.0, 0.45}}},
  };
  return table;
}

Pattern parse(const std::string& text, const TokenTable& table, const char* layer) {
  Pattern pattern;
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    if (word == "|") continue;  // bar line, for readability only
    if (word == "-" || word == ".") {
      // A rest still takes up a step, which keeps later strokes at their place in the grid; a bar
      // line takes none.
      pattern.emplace_back();
      continue;
    }
    // A lone "!" is not taken as an accent but looked up as it stands, and so reported as unknown.
    // Only one mark is stripped: "D!!" looks up "D!" and fails, as does an accented rest "-!".
    bool accent = word.size() > 1 && word.back() == '!';
    std::string core = accent ? word.substr(0, word.size() - 1) : word;
    auto found = table.find(core);
    if (found == table.end()) {
      // Steps count from 1 and bar lines do not count, so in "D | X" the X is reported at step 2.
      throw std::invalid_argument(std::string("unknown ") + layer + " stroke '" + word +
                                  "' at step " + std::to_string(pattern.size() + 1));
    }
    Step step = found->second;
    if (accent) {
      // "K!" plays at 0.7 * 1.3 = 0.91, while "D!" would be 1.105 and is held at 1.0.
      for (SubHit& hit : step) hit.velocity = std::min(1.0, hit.velocity * kAccentBoost);
    }
    pattern.push_back(std::move(step));
  }
  // Blank text or bar lines alone end up here; a line of rests is a valid pattern.
  if (pattern.empty()) throw std::invalid_argument(std::string("empty ") + layer + " pattern");
  return pattern;
}

}  // namespace

Pattern parse_drum_strokes(const std::string& text) { return parse(text, drum_tokens(), "drum"); }
Pattern parse_frame_strokes(const std::string& text) {
  return parse(text, frame_tokens(), "frame");
}
Pattern parse_clap_strokes(const std::string& text) { return parse(text, clap_tokens(), "clap"); }

}  // namespace rp::synth
