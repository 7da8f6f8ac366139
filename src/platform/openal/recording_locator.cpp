#include "platform/openal/recording_locator.h"

#include <array>
#include <system_error>

namespace rp {

std::optional<std::filesystem::path> find_recording(
    const std::vector<std::filesystem::path>& folders, const std::string& name) {
  static constexpr std::array<const char*, 3> kExtensions = {".flac", ".ogg", ".wav"};
  for (const auto& folder : folders) {
    for (const char* extension : kExtensions) {
      std::filesystem::path candidate = folder / (name + extension);
      std::error_code error;
      if (std::filesystem::is_regular_file(candidate, error)) return candidate;
    }
  }
  return std::nullopt;
}

}  // namespace rp
