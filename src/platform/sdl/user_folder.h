#pragma once

#include <string>

namespace rp {

// The per-user folder for the settings file, created if missing, ending in
// a path separator. "" with *error set when the system gives none.
std::string user_folder(std::string* error);

}  // namespace rp
