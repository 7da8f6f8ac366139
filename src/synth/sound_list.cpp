/*
 * Loads the app's sound list and drops its empty names, so a position in the result need not be
 * the name's index.
 */
#include "synth/sound_list.h"

#include "data/sound_list.h"

namespace rp::synth {

std::vector<std::string> load_sound_names(const std::filesystem::path& path) {
  const SoundList sounds = SoundList::load(path);
  std::vector<std::string> names;
  for (const std::string& name : sounds.names()) {
    if (!name.empty()) names.push_back(name);  // an unused index
  }
  return names;
}

}  // namespace rp::synth
