/*
 * Loads the sound list into two views that must agree: names by index and indices by name. Entries
 * may come in any order and leave gaps, and a repeated name or index throws.
 */
#include "data/sound_list.h"

#include "data/asset_name.h"
#include "data/json_file.h"

namespace rp {

namespace {
// name() returns a reference, so its empty answer needs an object that outlives the call.
const std::string kNoName;
}  // namespace

SoundList SoundList::load(const std::filesystem::path& file) {
  const auto doc = read_json_file(file);
  const JsonReader top(file.string(), "", doc);
  SoundList list;
  const auto& entries = top.array("sounds");
  if (entries.empty()) top.fail("\"sounds\" is empty");
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const JsonReader entry = top.child("sounds[" + std::to_string(i) + "]", entries[i]);
    entry.only({"index", "name"});
    const int index = entry.integer("index");
    const std::string name = entry.string("name");
    if (index < 0 || index > 4095) entry.fail("index " + std::to_string(index) + " out of range");
    if (!is_asset_name(name)) entry.fail("\"" + name + "\" is not a sound name (a-z, 0-9, _)");
    if (list.by_name_.count(name) != 0) entry.fail("sound \"" + name + "\" listed twice");
    // Grows just far enough: index 5 on a list of 3 makes it 6 long, with the slots between left
    // empty.
    if (static_cast<std::size_t>(index) >= list.names_.size()) list.names_.resize(index + 1);
    if (!list.names_[index].empty()) entry.fail("index " + std::to_string(index) + " used twice");
    list.names_[index] = name;
    list.by_name_[name] = index;
  }
  // Checked once all entries are in, since the click sound may stand anywhere in the list.
  if (list.click() < 0) top.fail(std::string("no sound \"") + kClickSound + "\"");
  return list;
}

int SoundList::find(const std::string& name) const {
  const auto it = by_name_.find(name);
  return it == by_name_.end() ? -1 : it->second;
}

const std::string& SoundList::name(int index) const {
  if (index < 0 || index >= size()) return kNoName;
  return names_[index];
}

}  // namespace rp
