/*
 * Reads a whole file into a string chunk by chunk, or gives up with a short reason in *problem.
 */
#include "platform/text_file.h"

#include <fstream>

namespace rp {

bool read_text_file(const std::filesystem::path& path, std::size_t max_bytes, std::string* text,
                    std::string* problem) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) {
    *problem = "missing";
    return false;
  }
  if (std::filesystem::is_directory(status)) {
    *problem = "is a folder";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *problem = "cannot be read";
    return false;
  }
  text->clear();
  char chunk[16384];
  // A short last chunk fails read() but still has a count: 20000 bytes come as 16384, then 3616.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    text->append(chunk, static_cast<std::size_t>(in.gcount()));
    // Checked after each chunk, so *text exceeds the limit by at most 16384 bytes.
    if (text->size() > max_bytes) {
      *problem = "too large";
      return false;
    }
  }
  if (in.bad()) {
    *problem = "cannot be read";
    return false;
  }
  return true;
}

}  // namespace rp
