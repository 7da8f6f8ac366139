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
      // Whatever stands under the name counts, so that a FIFO or a folder
      // there is refused by name rather than passed over in silence.
      if (std::filesystem::exists(std::filesystem::symlink_status(candidate, error))) {
        return candidate;
      }
    }
  }
  return std::nullopt;
}

}  // namespace rp
