#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace rp::synth {

// Recording names of the app's sound list, in index order; the list is read
// as the app reads it (a DataError on a fault).
std::vector<std::string> load_sound_names(const std::filesystem::path& path);

}  // namespace rp::synth
