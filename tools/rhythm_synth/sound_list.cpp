/*
 * Reads index and name pairs from a JSON file and returns the names sorted by index; an unopenable
 * file, malformed JSON or a missing field throws.
 */
#include "rhythm_synth/sound_list.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace rp::synth {

std::vector<std::string> load_sound_names(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open sound list " + path.string());
  nlohmann::json doc = nlohmann::json::parse(in);
  std::vector<std::pair<int, std::string>> sounds;
  for (const auto& sound : doc.at("sounds")) {
    sounds.emplace_back(sound.at("index").get<int>(), sound.at("name").get<std::string>());
  }
  // Pairs compare by index first, so file order does not matter; equal indices fall back to the
  // name.
  std::sort(sounds.begin(), sounds.end());
  std::vector<std::string> names;
  names.reserve(sounds.size());
  for (auto& [index, name] : sounds) names.push_back(std::move(name));
  return names;
}

}  // namespace rp::synth
