#pragma once

#include <optional>

#include "app/options.h"

namespace rp {

// Parses argv. Returns the exit status to end with at once (0 after --help or
// --version, 2 for a bad command line), or nothing to go on.
std::optional<int> parse_command_line(int argc, char** argv, Options& options);

}  // namespace rp
