#include "files/text_file.h"

#include <unistd.h>

#include <cerrno>

#include "files/regular_file.h"

namespace rp {

bool read_text_file(const std::filesystem::path& path, std::size_t max_bytes, std::string* text,
                    std::string* problem) {
  auto file = RegularFile::open(path, max_bytes, problem);
  if (!file) return false;
  text->clear();
  // The size fstat gave is only a hint: the file may grow or shrink meanwhile.
  char chunk[16384];
  while (true) {
    const ssize_t n = ::read(file->fd(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *problem = "cannot be read";
      return false;
    }
    if (n == 0) return true;
    text->append(chunk, static_cast<std::size_t>(n));
    if (text->size() > max_bytes) {
      *problem = "too large";
      return false;
    }
  }
}

}  // namespace rp
