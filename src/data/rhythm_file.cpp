/*
 * Reads the rhythm data into maps of base rhythms, recordings and clicks, checking members as it
 * goes. load parses the file and hands it to parse, which sends each section through read_section
 * with that section's entry reader. Bases must be read before recordings, since a recording is
 * accepted only if its base is already in the map. Optional members that are absent stay empty
 * rather than taking a default, so later code can tell "not given" from a given value.
 * read_recording applies the same recording checks to a single entry.
 */
#include "data/rhythm_file.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "data/data_error.h"
#include "data/json_file.h"

namespace rp {

namespace {

// "N/2", "N/4", "N/8" or "N/16" into the entry's beats and unit.
bool read_meter(BaseEntry& base) {
  // "10/8" gives beats 10 and unit 8. The last read looks for leftover text, so "4/4x" is refused.
  // The stream skips spaces, so "4 / 4" passes.
  std::istringstream in(base.meter);
  char slash = 0;
  std::string rest;
  if (!(in >> base.beats >> slash >> base.unit) || slash != '/' || (in >> rest)) return false;
  return base.beats > 0 && (base.unit == 2 || base.unit == 4 || base.unit == 8 || base.unit == 16);
}

// "2+2+2+3": parts of a bar that add up to its beats.
std::vector<int> read_grouping(const JsonReader& entry, int beats) {
  if (!entry.has("grouping")) return {};
  const std::string text = entry.string("grouping");
  std::vector<int> parts;
  std::istringstream in(text);
  int part = 0, sum = 0;
  // Starts as '+' so that the first part is read without one before it. It is cleared before each
  // separator is read, because a failed read leaves it unchanged: 0 after the loop means that the
  // text ended right after a number.
  char plus = '+';
  while (plus == '+' && in >> part && part > 0) {
    parts.push_back(part);
    sum += part;
    plus = 0;
    in >> plus;
  }
  // "2+2+2+3" ends with plus 0 and sum 9, which fits 9 beats. "2+2+" leaves plus as '+', "2 2"
  // leaves it as '2', and "2+0" stops at the zero with '+' still set, so all three fail.
  if (parts.empty() || !in.eof() || plus != 0 || sum != beats) {
    entry.fail("\"grouping\" \"" + text + "\" is not parts adding up to " + std::to_string(beats) +
               " joined by +");
  }
  return parts;
}

// Gives a notation fault the file and entry name by turning invalid_argument into a DataError. A
// DataError from entry.string is not an invalid_argument, so it passes through unchanged. No
// return is needed after the catch, since fail does not return.
StrokeLine stroke_line(const JsonReader& entry, StrokeLayer layer) {
  try {
    return read_stroke_line(entry.string(stroke_layer_key(layer)), layer);
  } catch (const std::invalid_argument& fault) {
    entry.fail(fault.what());
  }
}

// A layer beside the goblet drum's: absent, or step for step with it.
std::optional<StrokeLine> beside_strokes(const JsonReader& entry, StrokeLayer layer,
                                         const StrokeLine& strokes) {
  if (!entry.has(stroke_layer_key(layer))) return std::nullopt;
  StrokeLine line = stroke_line(entry, layer);
  if (line.steps.size() != strokes.steps.size()) {
    entry.fail(std::string("\"") + stroke_layer_key(layer) + "\" has " +
               std::to_string(line.steps.size()) + " steps, \"strokes\" has " +
               std::to_string(strokes.steps.size()));
  }
  return line;
}

// The order matters: read_grouping needs the beats that read_meter sets, and the frame and clap
// layers are measured against the drum strokes. "note" is accepted but not kept.
BaseEntry read_base(const JsonReader& entry) {
  entry.only({"name", "arabic", "meter", "grouping", "bars", "strokes", "frame_strokes",
              "clap_strokes", "note"});
  BaseEntry base;
  base.name = entry.string("name");
  base.arabic = entry.string("arabic");
  base.meter = entry.string("meter");
  if (!read_meter(base)) entry.fail("\"meter\" \"" + base.meter + "\" is not N/2|4|8|16");
  base.bars = entry.integer_or("bars", 1);
  if (base.bars < 1 || base.bars > 8) entry.fail("\"bars\" must be 1 to 8");
  base.grouping = read_grouping(entry, base.beats);
  base.strokes = stroke_line(entry, StrokeLayer::kDrum);
  base.frame_strokes = beside_strokes(entry, StrokeLayer::kFrame, base.strokes);
  base.clap_strokes = beside_strokes(entry, StrokeLayer::kClap, base.strokes);
  return base;
}

// Stream output keeps limits short in messages: 0.5 prints as "0.5", where std::to_string would
// give "0.500000".
std::string number_text(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// Both ends are allowed values.
struct Range {
  const char* key;
  double low, high;
};

double ranged(const JsonReader& entry, const Range& range) {
  const double value = entry.number(range.key);
  if (!(value >= range.low && value <= range.high)) {
    entry.fail(std::string("\"") + range.key + "\" must be " + number_text(range.low) + " to " +
               number_text(range.high));
  }
  return value;
}

std::optional<double> ranged_or_absent(const JsonReader& entry, const Range& range) {
  if (!entry.has(range.key)) return std::nullopt;
  return ranged(entry, range);
}

// Ties a member's name and limits to the RecordingEntry field that takes it, so one loop can read
// all the optional numbers. A new row also needs its key in the list of known members in
// read_recording_entry, or the entry is refused before the loop runs.
struct Variation {
  Range range;
  std::optional<double> RecordingEntry::*value;
};
const Variation kVariations[] = {
    {{"ka", 0, 1}, &RecordingEntry::ka},
    {{"accent", 0, 1}, &RecordingEntry::accent},
    {{"swing", 0, 0.5}, &RecordingEntry::swing},
    {{"tune", 0.5, 2}, &RecordingEntry::tune},
    {{"humanise_ms", 0, 30}, &RecordingEntry::humanise_ms},
    {{"flam", 0, 1}, &RecordingEntry::flam},
    {{"frame_level", 0, 2}, &RecordingEntry::frame_level},
};

// An absent key gives nullopt, which differs from the choice "none": the first leaves the decision
// to the synthesizer, the second is stored as kNone. dump() quotes and escapes the text for the
// message.
template <typename Choice>
std::optional<Choice> choice(const JsonReader& entry, const char* key,
                             const std::map<std::string, Choice>& choices) {
  if (!entry.has(key)) return std::nullopt;
  const std::string text = entry.string(key);
  const auto found = choices.find(text);
  if (found == choices.end()) {
    entry.fail(std::string("\"") + key + "\" has no choice " + nlohmann::json(text).dump());
  }
  return found->second;
}

// The map is built on the first call and shared afterwards, so returning a reference is valid for
// the rest of the run.
const std::map<std::string, LoopFill>& fills() {
  static const std::map<std::string, LoopFill> names = {{"none", LoopFill::kNone},
                                                        {"roll", LoopFill::kRoll},
                                                        {"run", LoopFill::kRun},
                                                        {"break", LoopFill::kBreak},
                                                        {"doum", LoopFill::kDoum}};
  return names;
}

const std::map<std::string, FrameDrum>& frame_drums() {
  static const std::map<std::string, FrameDrum> names = {{"none", FrameDrum::kNone},
                                                         {"riq", FrameDrum::kRiq},
                                                         {"daf", FrameDrum::kDaf},
                                                         {"bendir", FrameDrum::kBendir}};
  return names;
}

RecordingEntry read_recording_entry(const JsonReader& entry,
                                    const std::map<std::string, BaseEntry>& bases) {
  entry.only({"base", "bpm", "cycles", "ka", "accent", "swing", "tune", "humanise_ms", "flam",
              "frame_level", "fill", "frame", "claps", "seed"});
  RecordingEntry recording;
  recording.base = entry.string("base");
  if (bases.count(recording.base) == 0) {
    entry.fail("no base rhythm named \"" + recording.base + "\"");
  }
  recording.bpm = ranged(entry, {"bpm", 30, 400});
  // Read as a double, so 4.0 is accepted as well as 4, and an out-of-range value gets the usual
  // range message. The whole-number test further down refuses 2.5, after which the cast to int is
  // exact.
  const double cycles = ranged(entry, {"cycles", 1, 16});
  for (const Variation& variation : kVariations) {
    recording.*variation.value = ranged_or_absent(entry, variation.range);
  }
  recording.fill = choice(entry, "fill", fills());
  recording.frame = choice(entry, "frame", frame_drums());
  // The test with has() keeps an absent "claps" empty; calling boolean_or alone would turn it into
  // a stored false.
  if (entry.has("claps")) recording.claps = entry.boolean_or("claps", false);
  if (entry.has("seed")) {
    // Read from the node directly because integer() stops at one billion, while a seed may use all
    // 64 bits. The parser marks whole numbers without a minus sign as unsigned, so -1 and 2.0 are
    // both refused.
    if (!entry.node().at("seed").is_number_unsigned()) {
      entry.fail("\"seed\" must be a whole number from 0");
    }
    recording.seed = entry.node().at("seed").get<std::uint64_t>();
  }
  if (cycles != std::floor(cycles)) entry.fail("\"cycles\" must be a whole number");
  recording.cycles = static_cast<int>(cycles);
  return recording;
}

ClickEntry read_click(const JsonReader& entry) {
  entry.only({"ms", "freq"});
  return {.ms = ranged_or_absent(entry, {"ms", 5, 500}),
          .freq = ranged_or_absent(entry, {"freq", 200, 12000})};
}

// Reads every entry of a section into `into`; with `faults`, an entry at
// fault is noted there and left out.
template <typename Entry, typename Read>
void read_section(const JsonReader& top, const char* section, std::vector<std::string>* faults,
                  std::map<std::string, Entry>& into, const Read& read) {
  // The section itself is fetched outside the try, so a missing or mistyped section throws even
  // when faults are being collected. Inside it, a DataError costs only the entry it came from, and
  // the loop goes on.
  for (const auto& [name, node] : top.object(section).items()) {
    try {
      into.emplace(name, read(top.child(std::string(section) + "." + name, node)));
    } catch (const DataError& fault) {
      if (faults == nullptr) throw;
      faults->emplace_back(fault.what());
    }
  }
}

}  // namespace

RhythmFile RhythmFile::load(const std::filesystem::path& file, std::vector<std::string>* faults) {
  return parse(read_json_file(file), file.string(), faults);
}

// Only faults within entries are collected; an unknown top-level member still throws. "bases" and
// "recordings" are required and "clicks" may be absent. When a faulty base is left out, each
// recording that names it is reported as well, so one mistake can give several lines.
RhythmFile RhythmFile::parse(const nlohmann::json& doc, const std::string& file,
                             std::vector<std::string>* faults) {
  RhythmFile rhythms;
  const JsonReader top(file, "", doc);
  top.only({"about", "bases", "recordings", "clicks"});
  read_section(top, "bases", faults, rhythms.bases, read_base);
  read_section(top, "recordings", faults, rhythms.recordings,
               [&](const JsonReader& entry) { return read_recording_entry(entry, rhythms.bases); });
  if (top.has("clicks")) read_section(top, "clicks", faults, rhythms.clicks, read_click);
  return rhythms;
}

// Takes no fault list, so the first fault throws. The base named by the entry must be among those
// already loaded here.
RecordingEntry RhythmFile::read_recording(const nlohmann::json& node, const std::string& file,
                                          const std::string& entry) const {
  return read_recording_entry(JsonReader(file, entry, node), bases);
}

}  // namespace rp
