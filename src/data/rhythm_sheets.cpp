/*
 * Builds one readout sheet per sound index from the rhythm data. The table is filled once by
 * parse() and then just looked up by find(). The parsed rhythm data is kept beside it, because an
 * entry read later by read_entry() or read_notes() is resolved against the same base rhythms. Both
 * ways end in sheet_of(), which joins a recording with its base.
 */
#include "data/rhythm_sheets.h"

#include "data/data_error.h"
#include "data/json_file.h"

namespace rp {

RhythmSheets RhythmSheets::load(const std::filesystem::path& file, const SoundList& sounds) {
  return parse(read_json_file(file), file.string(), sounds);
}

RhythmSheets RhythmSheets::parse(const nlohmann::json& doc, const std::string& file,
                                 const SoundList& sounds) {
  RhythmSheets sheets;
  sheets.rhythms_ = RhythmFile::parse(doc, file);
  sheets.by_sound_.resize(static_cast<std::size_t>(sounds.size()));
  for (const auto& [name, recording] : sheets.rhythms_.recordings) {
    const int sound = sounds.find(name);
    // A recording whose name the sound list lacks is skipped. A sound without a recording keeps
    // its empty optional, which find() turns into null.
    if (sound >= 0) sheets.by_sound_[static_cast<std::size_t>(sound)] = sheets.sheet_of(recording);
  }
  return sheets;
}

RhythmSheet RhythmSheets::read_entry(const nlohmann::json& node, const std::string& file,
                                     const std::string& name) const {
  return sheet_of(rhythms_.read_recording(node, file, name));
}

RhythmSheet RhythmSheets::read_notes(const std::string& text, const std::string& file,
                                     const std::string& name) const {
  // An entry is one object of plain values; the limit leaves room to spare
  // and keeps a file of nothing but brackets from costing the parser memory.
  constexpr int kMaxNesting = 8;
  // Measured on the raw text ahead of parse_json_object(), so that text nested too deep is refused
  // before a parser sees it.
  if (json_nesting(text, kMaxNesting) > kMaxNesting) {
    throw DataError(file, "", "nested deeper than " + std::to_string(kMaxNesting) + " levels");
  }
  return read_entry(parse_json_object(text, file), file, name);
}

RhythmSheet RhythmSheets::sheet_of(const RecordingEntry& recording) const {
  // at() throws std::out_of_range when the base is not there.
  const BaseEntry& base = rhythms_.bases.at(recording.base);
  RhythmSheet sheet{.name = base.name,
                    .arabic = base.arabic,
                    .meter = base.meter,
                    .bpm = recording.bpm,
                    .cycles = recording.cycles,
                    .bar_starts = base.strokes.bar_starts};
  for (const StrokeStep& step : base.strokes.steps) sheet.strokes.push_back(step.token);
  return sheet;
}

const RhythmSheet* RhythmSheets::find(int sound) const {
  if (sound < 0 || sound >= static_cast<int>(by_sound_.size())) return nullptr;
  const auto& sheet = by_sound_[static_cast<std::size_t>(sound)];
  // Points into by_sound_, so the result lives no longer than this object's table.
  return sheet ? &*sheet : nullptr;
}

}  // namespace rp
