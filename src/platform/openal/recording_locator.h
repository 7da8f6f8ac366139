#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rp {

// Where the recording `name` lives: the first folder in `folders` that holds
// `<name>.flac`, `<name>.ogg` or `<name>.wav` (in that order) wins, so a user
// folder listed before the generated recordings overrides them.
std::optional<std::filesystem::path> find_recording(
    const std::vector<std::filesystem::path>& folders, const std::string& name);

}  // namespace rp
