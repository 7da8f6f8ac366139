#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace rp {

// The text of a regular file of at most `max_bytes` bytes that holds no NUL
// byte; otherwise nothing (missing, a folder, unreadable, too big, binary).
std::optional<std::string> read_text_file(const std::string& path, std::size_t max_bytes);

// Writes `text` to a temporary file beside `path`
// (`.NAME.rhythmpads-writing-XXXXXX`), syncs it and renames it over `path`, so
// that readers see either the old file or the new one, whole. Temporary files
// of that name older than a minute, left by a writer that was killed, are
// removed first. Creates the folder if it is missing. False (and nothing
// changed) on failure.
bool replace_file(const std::string& folder, const std::string& name, const std::string& text);

}  // namespace rp
