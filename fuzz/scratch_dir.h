#pragma once

#include <filesystem>
#include <string_view>

namespace rp::fuzz {

// A folder of this process's own under the temporary folder, removed at exit;
// loaders that take paths read the fuzz input from files in it.
const std::filesystem::path& scratch_dir();

// Replaces `relative` inside the scratch folder with `bytes`; returns its path.
std::filesystem::path write_scratch_file(const std::filesystem::path& relative,
                                         std::string_view bytes);

}  // namespace rp::fuzz
