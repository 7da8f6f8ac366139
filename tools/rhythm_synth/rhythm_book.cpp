/*
 * Builds a RhythmBook from JSON, or throws a BookError that gathers the problems of the whole
 * document. The entry parsers stop at their first fault and throw; parse_rhythm_book catches that,
 * adds the entry's name and goes on with the next entry. Bases are read before recordings, because
 * a recording refers to its base by name. A book is returned only if no problem was recorded, so
 * callers never receive a partial one.
 */
#include "rhythm_synth/rhythm_book.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "rhythm_synth/stroke_notation.h"

namespace rp::synth {
namespace {

using nlohmann::json;

// Gives BookError its what() text, with a newline after each problem, the last one included.
std::string join_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Reads a number, a slash and a number: "10/8" gives beats 10 and unit 8. Beats must be positive
// and the unit 2, 4, 8 or 16, so "4/3" is refused.
Meter parse_meter(const std::string& text) {
  Meter meter;
  char slash = 0;
  std::istringstream in(text);
  if (!(in >> meter.beats >> slash >> meter.unit) || slash != '/' || meter.beats <= 0 ||
      (meter.unit != 2 && meter.unit != 4 && meter.unit != 8 && meter.unit != 16)) {
    throw std::invalid_argument("bad meter '" + text + "'");
  }
  return meter;
}

// Without this check a misspelt optional field would be ignored and its default used unnoticed. A
// new field must be added to the caller's list as well as to its parser.
void reject_unknown_keys(const json& entry, const std::set<std::string>& known) {
  for (const auto& [key, value] : entry.items()) {
    if (!known.contains(key)) throw std::invalid_argument("unknown field '" + key + "'");
  }
}

// The meter and strokes fields are required, and at() throws when one is absent. The frame and
// clap patterns are optional and stay as BaseRhythm sets them when left out.
BaseRhythm parse_base(const std::string& name, const json& entry) {
  if (!entry.is_object()) throw std::invalid_argument("entry is not an object");
  reject_unknown_keys(entry, {"name", "arabic", "meter", "bars", "strokes", "frame_strokes",
                              "clap_strokes", "note"});
  BaseRhythm base;
  base.name = name;
  base.meter = parse_meter(entry.at("meter").get<std::string>());
  base.bars = entry.value("bars", 1);
  if (base.bars < 1 || base.bars > 8) throw std::invalid_argument("bars must be 1 to 8");
  base.drum = parse_drum_strokes(entry.at("strokes").get<std::string>());
  if (entry.contains("frame_strokes")) {
    base.frame = parse_frame_strokes(entry.at("frame_strokes").get<std::string>());
    // The patterns must agree step for step with the drum: 16 drum steps with 8 frame steps are
    // refused, not stretched.
    if (base.frame.size() != base.drum.size()) {
      throw std::invalid_argument("frame_strokes has " + std::to_string(base.frame.size()) +
                                  " steps, strokes has " + std::to_string(base.drum.size()));
    }
  }
  if (entry.contains("clap_strokes")) {
    base.claps = parse_clap_strokes(entry.at("clap_strokes").get<std::string>());
    if (base.claps.size() != base.drum.size()) {
      throw std::invalid_argument("clap_strokes has " + std::to_string(base.claps.size()) +
                                  " steps, strokes has " + std::to_string(base.drum.size()));
    }
  }
  return base;
}

// Returns the fallback untested when the key is absent; a value that is present must be a number
// within lo and hi, both included. The error text quotes the JSON value as it was written.
double ranged(const json& entry, const char* key, double fallback, double lo, double hi) {
  if (!entry.contains(key)) return fallback;
  if (!entry.at(key).is_number()) {
    throw std::invalid_argument(std::string(key) + " must be a number, not " +
                                entry.at(key).dump());
  }
  double value = entry.at(key).get<double>();
  // Put as a negated test so that NaN, for which both comparisons are false, would be refused too.
  if (!(value >= lo && value <= hi)) {
    throw std::invalid_argument(std::string(key) + " = " + entry.at(key).dump() + " is outside " +
                                std::to_string(lo) + " to " + std::to_string(hi));
  }
  return value;
}

// Names are matched exactly, including case. The table is built on the first call and reused.
Fill parse_fill(const std::string& text) {
  static const std::map<std::string, Fill> fills = {{"none", Fill::kNone},
                                                    {"roll", Fill::kRoll},
                                                    {"run", Fill::kRun},
                                                    {"break", Fill::kBreak},
                                                    {"doum", Fill::kDoum}};
  auto found = fills.find(text);
  if (found == fills.end()) throw std::invalid_argument("unknown fill '" + text + "'");
  return found->second;
}

FrameKind parse_frame_kind(const std::string& text) {
  static const std::map<std::string, FrameKind> kinds = {{"none", FrameKind::kNone},
                                                         {"riq", FrameKind::kRiq},
                                                         {"daf", FrameKind::kDaf},
                                                         {"bendir", FrameKind::kBendir}};
  auto found = kinds.find(text);
  if (found == kinds.end()) throw std::invalid_argument("unknown frame drum '" + text + "'");
  return found->second;
}

// Expects the finished map of bases. The fields base, bpm and cycles are required, and the rest
// fall back to defaults.
Recording parse_recording(const std::string& name, const json& entry,
                          const std::map<std::string, BaseRhythm>& bases) {
  if (!entry.is_object()) throw std::invalid_argument("entry is not an object");
  reject_unknown_keys(
      entry, {"base", "bpm", "cycles", "ka", "accent", "swing", "tune", "humanise_ms", "flam",
              "frame_level", "fill", "frame", "claps", "seed"});
  Recording rec;
  rec.name = name;
  std::string base_name = entry.at("base").get<std::string>();
  auto base = bases.find(base_name);
  // A base that failed to parse is not in the map, so the recordings built on it are reported here
  // as well as the base itself.
  if (base == bases.end()) throw std::invalid_argument("unknown base rhythm '" + base_name + "'");
  rec.base = base->second;
  // Tested separately because ranged would return its fallback of 0 for a missing field without
  // complaint, and 0 is below the permitted tempo.
  if (!entry.contains("bpm")) throw std::invalid_argument("missing field 'bpm'");
  rec.bpm = ranged(entry, "bpm", 0, 30, 400);
  if (!entry.contains("cycles")) throw std::invalid_argument("missing field 'cycles'");
  rec.cycles = static_cast<int>(ranged(entry, "cycles", 0, 1, 16));
  // The cast drops any fraction, so comparing with the original finds it: 2.5 becomes 2 and is
  // refused, while 4.0 passes.
  if (rec.cycles != entry.at("cycles").get<double>()) {
    throw std::invalid_argument("cycles must be a whole number");
  }
  // The values already in the Variation serve as fallbacks, so its defaults are defined in one
  // place.
  Variation& v = rec.variation;
  v.ka = ranged(entry, "ka", v.ka, 0, 1);
  v.accent = ranged(entry, "accent", v.accent, 0, 1);
  v.swing = ranged(entry, "swing", v.swing, 0, 0.5);
  v.tune = ranged(entry, "tune", v.tune, 0.5, 2);
  v.humanise_ms = ranged(entry, "humanise_ms", v.humanise_ms, 0, 30);
  v.flam = ranged(entry, "flam", v.flam, 0, 1);
  v.frame_level = ranged(entry, "frame_level", v.frame_level, 0, 2);
  if (entry.contains("fill")) v.fill = parse_fill(entry.at("fill").get<std::string>());
  if (entry.contains("frame")) v.frame = parse_frame_kind(entry.at("frame").get<std::string>());
  v.claps = entry.value("claps", false);
  v.seed = entry.value("seed", std::uint64_t{0});
  return rec;
}

// Both fields are optional, so an empty object is a valid click with default length and frequency.
Click parse_click(const std::string& name, const json& entry) {
  if (!entry.is_object()) throw std::invalid_argument("entry is not an object");
  reject_unknown_keys(entry, {"ms", "freq"});
  Click click;
  click.name = name;
  click.ms = ranged(entry, "ms", click.ms, 5, 500);
  click.freq = ranged(entry, "freq", click.freq, 200, 12000);
  return click;
}

// A missing section is recorded and replaced by an empty object, so the caller's loop does nothing
// and the checks continue. The object is static because a reference to it is returned; otherwise
// the reference points into doc, which must outlive its use.
const json& section(const json& doc, const char* key, std::vector<std::string>& problems) {
  static const json empty = json::object();
  if (!doc.contains(key) || !doc.at(key).is_object()) {
    problems.push_back(std::string("section '") + key + "' is missing or not an object");
    return empty;
  }
  return doc.at(key);
}

}  // namespace

// The base class is initialised first, so the text is joined from the list before the list is
// moved into the member.
BookError::BookError(std::vector<std::string> problems)
    : std::runtime_error(join_lines(problems)), problems_(std::move(problems)) {}

RhythmBook parse_rhythm_book(const json& doc, const std::vector<std::string>& required) {
  RhythmBook book;
  std::vector<std::string> problems;
  // Thrown at once, since without an object there are no sections to examine.
  if (!doc.is_object()) throw BookError({"rhythm file is not a JSON object"});
  for (const auto& [name, entry] : section(doc, "bases", problems).items()) {
    try {
      book.bases.emplace(name, parse_base(name, entry));
    } catch (const std::exception& e) {
      problems.push_back("base rhythm '" + name + "': " + e.what());
    }
  }
  for (const auto& [name, entry] : section(doc, "recordings", problems).items()) {
    try {
      book.recordings.emplace(name, parse_recording(name, entry, book.bases));
    } catch (const std::exception& e) {
      problems.push_back("recording '" + name + "': " + e.what());
    }
  }
  // The clicks section may be left out, but if it is present it has to be an object.
  if (doc.contains("clicks")) {
    for (const auto& [name, entry] : section(doc, "clicks", problems).items()) {
      try {
        book.clicks.emplace(name, parse_click(name, entry));
      } catch (const std::exception& e) {
        problems.push_back("click '" + name + "': " + e.what());
      }
    }
  }
  for (const std::string& name : required) {
    // Looks in the document, not in the book, so an entry that exists but failed to parse is not
    // also reported as missing.
    const bool listed = (doc.contains("recordings") && doc.at("recordings").contains(name)) ||
                        (doc.contains("clicks") && doc.at("clicks").contains(name));
    if (!listed) problems.push_back("recording '" + name + "' has no entry in the rhythm file");
  }
  if (!problems.empty()) throw BookError(std::move(problems));
  return book;
}

// A file that cannot be opened, malformed JSON and bad content all arrive as a BookError, so
// callers can print them the same way.
RhythmBook load_rhythm_book(const std::filesystem::path& path,
                            const std::vector<std::string>& required) {
  std::ifstream in(path);
  if (!in) throw BookError({"cannot open rhythm file " + path.string()});
  json doc;
  try {
    doc = json::parse(in);
  } catch (const json::parse_error& e) {
    throw BookError({path.string() + ": " + e.what()});
  }
  return parse_rhythm_book(doc, required);
}

// Checks a finished book against a list of names and returns the gaps instead of throwing. An
// empty result means that each name has a recording or a click.
std::vector<std::string> missing_entries(const RhythmBook& book,
                                         const std::vector<std::string>& sound_names) {
  std::vector<std::string> problems;
  for (const std::string& name : sound_names) {
    if (!book.recordings.contains(name) && !book.clicks.contains(name)) {
      problems.push_back("recording '" + name + "' has no entry in the rhythm file");
    }
  }
  return problems;
}

}  // namespace rp::synth
