#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace rp {

// Reads a whole file, a regular one or a pipe, of at most `max_bytes`. On
// failure returns false and says why in `problem` ("missing", "is a folder",
// "cannot be read", "too large").
bool read_text_file(const std::filesystem::path& path, std::size_t max_bytes, std::string* text,
                    std::string* problem);

}  // namespace rp
