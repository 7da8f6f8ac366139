/*
 * Loads the pad table from JSON and answers lookups by pad type or by series. load() takes the
 * rows in file order, checks each against the row before it and against the sound list, and throws
 * at the first fault, so no partly filled catalogue is returned. by_type_ maps a pad type to an
 * index into rows_, which find() uses, while series() scans the rows. Both return pointers into
 * rows_, so the catalogue must outlive them.
 */
#include "data/catalogue.h"

#include <set>

#include "data/asset_name.h"
#include "data/data_error.h"
#include "data/json_file.h"

namespace rp {

Catalogue Catalogue::load(const std::filesystem::path& file, const SoundList& sounds) {
  const auto doc = read_json_file(file);
  const JsonReader top(file.string(), "", doc);
  const auto& pads = top.array("pads");
  Catalogue cat;
  int last_series = 0;
  int last_row = 0;
  for (std::size_t i = 0; i < pads.size(); ++i) {
    const std::string index = "pads[" + std::to_string(i) + "]";
    const JsonReader unnamed = top.child(index, pads[i]);
    unnamed.only({"series", "row", "pad_type", "label", "recording", "sound"});
    PadRow row;
    row.pad_type = unnamed.string("pad_type");
    if (!is_asset_name(row.pad_type)) unnamed.fail("\"pad_type\" is not a type name (a-z, 0-9, _)");
    // From here on the message names the pad type too.
    const JsonReader entry = top.child(index + " (" + row.pad_type + ")", pads[i]);
    row.series = entry.integer("series");
    row.row = entry.integer("row");
    if (!entry.node().contains("label")) entry.fail("missing \"label\" (a number or null)");
    if (!entry.node().at("label").is_null()) row.label = entry.integer("label");
    row.recording = entry.string("recording");
    row.sound = entry.integer("sound");
    if (row.series < 1 || row.series > kSeries) entry.fail("series out of range 1..9");
    if (row.series < last_series) entry.fail("series out of order");
    // Rows count up from 1 within a series: after series 2, row 5 comes row 6 of series 2 or row 1
    // of a later series.
    const int expected_row = row.series == last_series ? last_row + 1 : 1;
    if (row.row != expected_row) {
      entry.fail("row " + std::to_string(row.row) + ", expected " + std::to_string(expected_row));
    }
    if (row.label && (*row.label < 1 || *row.label > 999)) entry.fail("label out of range");
    if (cat.by_type_.count(row.pad_type) != 0)
      entry.fail("pad type \"" + row.pad_type + "\" twice");
    // The range test must come first, so that name() is asked only for an index inside the list.
    // An index with an empty name counts as missing.
    if (row.sound < 0 || row.sound >= sounds.size() || sounds.name(row.sound).empty()) {
      entry.fail("sound index " + std::to_string(row.sound) + " is not in the sound list");
    }
    if (sounds.name(row.sound) != row.recording) {
      entry.fail("sound index " + std::to_string(row.sound) + " is \"" + sounds.name(row.sound) +
                 "\", not \"" + row.recording + "\"");
    }
    if (row.recording == kClickSound) entry.fail("a pad cannot play the click sound");
    last_series = row.series;
    last_row = row.row;
    // The size before the push is the new row's index. An index stays right when the vector grows
    // and moves its rows, where a pointer would not.
    cat.by_type_[row.pad_type] = cat.rows_.size();
    cat.rows_.push_back(std::move(row));
  }
  if (static_cast<int>(cat.rows_.size()) != kRows) {
    top.fail("holds " + std::to_string(cat.rows_.size()) + " pads, expected " +
             std::to_string(kRows));
  }
  if (last_series != kSeries) top.fail("expected 9 series");
  return cat;
}

const PadRow* Catalogue::find(const std::string& pad_type) const {
  const auto it = by_type_.find(pad_type);
  return it == by_type_.end() ? nullptr : &rows_[it->second];
}

// Keeps the file's row order; a number that no row has gives an empty list.
std::vector<const PadRow*> Catalogue::series(int n) const {
  std::vector<const PadRow*> out;
  for (const PadRow& row : rows_) {
    if (row.series == n) out.push_back(&row);
  }
  return out;
}

}  // namespace rp
