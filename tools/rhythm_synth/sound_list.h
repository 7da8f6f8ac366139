#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace rp::synth {

// Recording names of the app's sound list, in index order.
std::vector<std::string> load_sound_names(const std::filesystem::path& path);

}  // namespace rp::synth
