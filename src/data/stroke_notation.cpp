/*
 * Turns a written line of rhythm into steps, with one token table for each layer. The reader picks
 * the table by layer, splits the text at white space, looks each word up and notes at which steps
 * later bars begin. The same table also supplies the JSON member name and the wording of the
 * errors, so a new layer or stroke is added in one place here.
 */
#include "data/stroke_notation.h"

#include <map>
#include <sstream>
#include <stdexcept>

namespace rp {

namespace {

struct LayerNotation {
  const char* key;
  const char* fault_word;  // "unknown frame stroke ..."; the goblet drum's are just "stroke"
  std::map<std::string, Stroke> tokens;
};

// The tables are function statics, built on first use and constant from then on, so the returned
// reference stays valid between calls. The drum's table is returned after the switch, which also
// covers a value that is none of the enumerators.
const LayerNotation& notation(StrokeLayer layer) {
  static const LayerNotation drum = {"strokes",
                                     "stroke",
                                     {{"D", Stroke::kDoum},
                                      {"d", Stroke::kSoftDoum},
                                      {"T", Stroke::kTek},
                                      {"t", Stroke::kSoftTek},
                                      {"K", Stroke::kKa},
                                      {"k", Stroke::kSoftKa},
                                      {"tk", Stroke::kTekKa},
                                      {"tr", Stroke::kRoll}}};
  static const LayerNotation frame = {"frame_strokes",
                                      "frame stroke",
                                      {{"B", Stroke::kBass},
                                       {"b", Stroke::kSoftBass},
                                       {"S", Stroke::kSlap},
                                       {"s", Stroke::kSoftSlap},
                                       {"J", Stroke::kJingle},
                                       {"j", Stroke::kSoftJingle}}};
  static const LayerNotation clap = {
      "clap_strokes", "clap stroke", {{"C", Stroke::kClap}, {"c", Stroke::kSoftClap}}};
  switch (layer) {
    case StrokeLayer::kFrame:
      return frame;
    case StrokeLayer::kClap:
      return clap;
    case StrokeLayer::kDrum:
      break;
  }
  return drum;
}

}  // namespace

const char* stroke_layer_key(StrokeLayer layer) { return notation(layer).key; }

StrokeLine read_stroke_line(const std::string& text, StrokeLayer layer) {
  const LayerNotation& layer_notation = notation(layer);
  StrokeLine line;
  std::istringstream words(text);
  std::string word;
  bool bar_line = false;
  while (words >> word) {
    if (word == "|") {
      bar_line = true;
      continue;
    }
    StrokeStep step{.token = word};
    if (word != "-" && word != ".") {
      // The size test keeps a lone "!" from becoming an accent on an empty token. "T!" is looked
      // up as "T" with the accent set, while "-!" is looked up as "-", which no table holds, so a
      // rest cannot carry an accent.
      step.accent = word.size() > 1 && word.back() == '!';
      const auto found =
          layer_notation.tokens.find(step.accent ? word.substr(0, word.size() - 1) : word);
      if (found == layer_notation.tokens.end()) {
        // Steps are counted from 1 and bar marks are left out: "D | x" faults step 2.
        throw std::invalid_argument(std::string("unknown ") + layer_notation.fault_word + " \"" +
                                    word + "\" at step " + std::to_string(line.steps.size() + 1));
      }
      step.stroke = found->second;
    }
    // A bar counts only once a step follows it, and its index is the number of steps read before.
    // "| D T | K |" gives just 2: the first mark has no step before it and the last none after it.
    // Two marks in a row count as one.
    if (bar_line && !line.steps.empty())
      line.bar_starts.push_back(static_cast<int>(line.steps.size()));
    bar_line = false;
    line.steps.push_back(std::move(step));
  }
  // Reached by an empty text and by one that holds bar marks alone.
  if (line.steps.empty()) {
    throw std::invalid_argument(std::string("\"") + layer_notation.key + "\" has no step");
  }
  return line;
}

}  // namespace rp
