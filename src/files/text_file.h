#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace rp {

// Reads a whole regular file of at most `max_bytes`, never waiting on a FIFO
// or device in its place. On failure returns false and says why in `problem`
// ("missing", "is a folder", "is not a regular file", "cannot be read", "too
// large").
bool read_text_file(const std::filesystem::path& path, std::size_t max_bytes, std::string* text,
                    std::string* problem);

}  // namespace rp
