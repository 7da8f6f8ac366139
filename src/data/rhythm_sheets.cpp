#include "data/rhythm_sheets.h"

#include <cmath>
#include <cstdint>
#include <set>
#include <sstream>

#include "data/json_file.h"

namespace rp {

namespace {

// The goblet-drum strokes of the notation; each may carry an accent "!".
const std::set<std::string>& stroke_tokens() {
  static const std::set<std::string> tokens = {"D", "d", "T", "t", "K", "k", "tk", "tr"};
  return tokens;
}

bool valid_meter(const std::string& text) {
  std::istringstream in(text);
  int beats = 0;
  int unit = 0;
  char slash = 0;
  std::string rest;
  if (!(in >> beats >> slash >> unit) || slash != '/' || (in >> rest)) return false;
  return beats > 0 && (unit == 2 || unit == 4 || unit == 8 || unit == 16);
}

// The numeric fields of a recording entry and their ranges, the same as the
// rhythm synthesizer accepts.
struct NumberField {
  const char* key;
  double low, high;
  bool required;
};
constexpr NumberField kNumberFields[] = {
    {"bpm", 30, 400, true},        {"cycles", 1, 16, true},  {"ka", 0, 1, false},
    {"accent", 0, 1, false},       {"swing", 0, 0.5, false}, {"tune", 0.5, 2, false},
    {"humanise_ms", 0, 30, false}, {"flam", 0, 1, false},    {"frame_level", 0, 2, false},
};

// A problem about one field, "\"key\" ...".
std::string about(const char* key, const std::string& problem) {
  std::ostringstream out;
  out << '"' << key << "\" " << problem;
  return out.str();
}

std::string number_text(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

struct ChoiceField {
  const char* key;
  std::set<std::string> choices;
};

const std::vector<ChoiceField>& choice_fields() {
  static const std::vector<ChoiceField> fields = {
      {"fill", {"none", "roll", "run", "break", "doum"}},
      {"frame", {"none", "riq", "daf", "bendir"}},
  };
  return fields;
}

}  // namespace

RhythmSheets RhythmSheets::load(const std::filesystem::path& file, const SoundList& sounds) {
  return parse(read_json_file(file), file.string(), sounds);
}

RhythmSheets RhythmSheets::parse(const nlohmann::json& doc, const std::string& file,
                                 const SoundList& sounds) {
  RhythmSheets sheets;
  const JsonReader top(file, "", doc);
  top.only({"about", "bases", "recordings", "clicks"});
  for (const auto& [name, node] : top.object("bases").items()) {
    const JsonReader entry = top.child("bases." + name, node);
    entry.only(
        {"name", "arabic", "meter", "bars", "strokes", "frame_strokes", "clap_strokes", "note"});
    Base base;
    base.name = entry.string("name");
    base.arabic = entry.string("arabic");
    base.meter = entry.string("meter");
    if (!valid_meter(base.meter)) entry.fail("\"meter\" \"" + base.meter + "\" is not N/2|4|8|16");
    const int bars = entry.integer_or("bars", 1);
    if (bars < 1 || bars > 8) entry.fail("\"bars\" must be 1 to 8");
    std::istringstream words(entry.string("strokes"));
    std::string word;
    bool bar_line = false;
    while (words >> word) {
      if (word == "|") {
        bar_line = true;
        continue;
      }
      const bool rest = word == "-" || word == ".";
      const bool accent = word.size() > 1 && word.back() == '!';
      const std::string core = accent ? word.substr(0, word.size() - 1) : word;
      if (!rest && stroke_tokens().count(core) == 0) {
        entry.fail("unknown stroke \"" + word + "\" at step " +
                   std::to_string(base.strokes.size() + 1));
      }
      if (bar_line && !base.strokes.empty())
        base.bar_starts.push_back(static_cast<int>(base.strokes.size()));
      bar_line = false;
      base.strokes.push_back(word);
    }
    if (base.strokes.empty()) entry.fail("\"strokes\" has no step");
    sheets.bases_.emplace(name, std::move(base));
  }
  sheets.by_sound_.resize(static_cast<std::size_t>(sounds.size()));
  for (const auto& [name, node] : top.object("recordings").items()) {
    RhythmSheet sheet = sheets.read_entry(node, file, "recordings." + name);
    const int sound = sounds.find(name);
    if (sound >= 0) sheets.by_sound_[static_cast<std::size_t>(sound)] = std::move(sheet);
  }
  return sheets;
}

RhythmSheet RhythmSheets::read_entry(const nlohmann::json& node, const std::string& file,
                                     const std::string& name) const {
  const JsonReader entry(file, name, node);
  entry.only({"base", "bpm", "cycles", "ka", "accent", "swing", "tune", "humanise_ms", "flam",
              "frame_level", "fill", "frame", "claps", "seed"});
  const std::string base_name = entry.string("base");
  const auto base = bases_.find(base_name);
  if (base == bases_.end()) entry.fail("no base rhythm named \"" + base_name + "\"");
  for (const NumberField& field : kNumberFields) {
    if (!field.required && !entry.has(field.key)) continue;
    const double value = entry.number(field.key);
    if (!(value >= field.low && value <= field.high)) {
      entry.fail(
          about(field.key, "must be " + number_text(field.low) + " to " + number_text(field.high)));
    }
  }
  for (const ChoiceField& field : choice_fields()) {
    if (!entry.has(field.key)) continue;
    if (field.choices.count(entry.string(field.key)) == 0) {
      entry.fail(
          about(field.key, "has no choice " + nlohmann::json(entry.string(field.key)).dump()));
    }
  }
  (void)entry.boolean_or("claps", false);
  if (entry.has("seed") && !node.at("seed").is_number_unsigned()) {
    entry.fail("\"seed\" must be a whole number from 0");
  }
  const double cycles = entry.number("cycles");
  if (cycles != std::floor(cycles)) entry.fail("\"cycles\" must be a whole number");
  return RhythmSheet{base->second.name,      base->second.arabic,      base->second.meter,
                     entry.number("bpm"),    static_cast<int>(cycles), base->second.strokes,
                     base->second.bar_starts};
}

const RhythmSheet* RhythmSheets::find(int sound) const {
  if (sound < 0 || sound >= static_cast<int>(by_sound_.size())) return nullptr;
  const auto& sheet = by_sound_[static_cast<std::size_t>(sound)];
  return sheet ? &*sheet : nullptr;
}

void RhythmSheets::set_user_recording(int sound, std::optional<RhythmSheet> sheet) {
  if (sound < 0 || sound >= static_cast<int>(by_sound_.size())) return;
  by_sound_[static_cast<std::size_t>(sound)] = std::move(sheet);
}

}  // namespace rp
