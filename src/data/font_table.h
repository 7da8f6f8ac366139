#pragma once

#include <map>
#include <string>

namespace rp {

// A named text style: a font family found through the platform's font lookup.
struct FontSpec {
  std::string family;
  std::string style = "Regular";  // "Bold", ...
  double size = 24;
  bool right_to_left = false;  // shape as Arabic script
};

using FontTable = std::map<std::string, FontSpec>;

}  // namespace rp
