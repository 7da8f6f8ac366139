/*
 * Builds the book the synthesizer plays from, out of a rhythm file. Control runs from path to JSON
 * to RhythmFile to book, with each stage handing its result to the next. Bases are built before
 * recordings, because a recording copies its base out of the finished map. Faults in entries and
 * required names without one are gathered first and thrown together as one BookError. A fault of
 * the whole file ends the reading at once, as a BookError with a single problem.
 */
#include "synth/rhythm_book.h"

#include "data/data_error.h"
#include "data/json_file.h"
#include "synth/stroke_hits.h"

namespace rp::synth {
namespace {

// The last line gets its newline too, and an empty list gives an empty text.
std::string join_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

BaseRhythm base_of(const std::string& name, const BaseEntry& entry) {
  BaseRhythm base{.name = name,
                  .meter = {.beats = entry.beats, .unit = entry.unit},
                  .bars = entry.bars,
                  .grouping = entry.grouping,
                  .notation = entry.strokes,
                  .drum = pattern_of(entry.strokes)};
  if (entry.frame_strokes) base.frame = pattern_of(*entry.frame_strokes);
  if (entry.clap_strokes) base.claps = pattern_of(*entry.clap_strokes);
  return base;
}

// The variations a recording entry may leave out, and where they go.
struct Setting {
  std::optional<double> RecordingEntry::*entry;
  double Variation::*variation;
};
constexpr Setting kSettings[] = {
    {&RecordingEntry::ka, &Variation::ka},
    {&RecordingEntry::accent, &Variation::accent},
    {&RecordingEntry::swing, &Variation::swing},
    {&RecordingEntry::tune, &Variation::tune},
    {&RecordingEntry::humanise_ms, &Variation::humanise_ms},
    {&RecordingEntry::flam, &Variation::flam},
    {&RecordingEntry::frame_level, &Variation::frame_level},
};

Recording recording_of(const std::string& name, const RecordingEntry& entry,
                       const std::map<std::string, BaseRhythm>& bases) {
  // The map's at() throws std::out_of_range for an unknown base, so `bases` must already hold each
  // base the recordings name.
  Recording rec{
      .name = name, .base = bases.at(entry.base), .bpm = entry.bpm, .cycles = entry.cycles};
  Variation& v = rec.variation;
  for (const Setting& setting : kSettings) {
    // Falling back on the current value keeps Variation's own default: without an entry, swing
    // stays 0.0, while an entry of 0.2 replaces it.
    v.*setting.variation = (entry.*setting.entry).value_or(v.*setting.variation);
  }
  // These four are not doubles, so the member pointers in kSettings cannot reach them.
  v.fill = entry.fill.value_or(v.fill);
  v.frame = entry.frame.value_or(v.frame);
  v.claps = entry.claps.value_or(v.claps);
  v.seed = entry.seed.value_or(v.seed);
  return rec;
}

Click click_of(const std::string& name, const ClickEntry& entry) {
  Click click{.name = name};
  click.ms = entry.ms.value_or(click.ms);
  click.freq = entry.freq.value_or(click.freq);
  return click;
}

std::string no_entry(const std::string& name) {
  return "sound \"" + name + "\" has neither a recording nor a click entry";
}

// Named in the file, even when its entry is at fault: that is reported as a
// fault, not as missing too.
bool listed(const nlohmann::json& doc, const std::string& name) {
  // The lookup of "recordings" throws when the key is missing, so the document must have passed
  // RhythmFile::parse first; "clicks" may be absent.
  return doc.at("recordings").contains(name) ||
         (doc.contains("clicks") && doc.at("clicks").contains(name));
}

}  // namespace

// The base class is initialised before the member, so join_lines reads the problems before they
// are moved away.
BookError::BookError(std::vector<std::string> problems)
    : std::runtime_error(join_lines(problems)), problems_(std::move(problems)) {}

RhythmBook make_rhythm_book(const RhythmFile& rhythms) {
  RhythmBook book;
  for (const auto& [name, entry] : rhythms.bases) book.bases.emplace(name, base_of(name, entry));
  for (const auto& [name, entry] : rhythms.recordings) {
    book.recordings.emplace(name, recording_of(name, entry, book.bases));
  }
  for (const auto& [name, entry] : rhythms.clicks) book.clicks.emplace(name, click_of(name, entry));
  return book;
}

RhythmBook parse_rhythm_book(const nlohmann::json& doc, const std::vector<std::string>& required,
                             const std::string& file) {
  std::vector<std::string> faults;
  RhythmBook book;
  try {
    // Given a list, the parser notes faulty entries there and goes on with the rest, so one run
    // can report them together.
    book = make_rhythm_book(RhythmFile::parse(doc, file, &faults));
  } catch (const DataError& fault) {  // the file as a whole
    throw BookError({fault.what()});
  }
  for (const std::string& name : required) {
    if (!listed(doc, name)) faults.push_back(file + ": " + no_entry(name));
  }
  // A single fault withholds the whole book, even though the sound entries have been built.
  if (!faults.empty()) throw BookError(std::move(faults));
  return book;
}

RhythmBook load_rhythm_book(const std::filesystem::path& path,
                            const std::vector<std::string>& required) {
  try {
    // A DataError of the parsing has become a BookError inside this call, so the handler below
    // serves those of read_json_file.
    return parse_rhythm_book(read_json_file(path), required, path.string());
  } catch (const DataError& fault) {
    throw BookError({fault.what()});
  }
}

}  // namespace rp::synth
