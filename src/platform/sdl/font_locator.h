#pragma once

#include <string>

namespace rp {

// Finds the font file of a family and style. Desktop builds ask fontconfig;
// a phone build looks in its own font folder instead.
class FontLocator {
 public:
  virtual ~FontLocator() = default;
  // Path of the font file, or "" with *error set.
  virtual std::string locate(const std::string& family, const std::string& style,
                             std::string* error) = 0;
};

}  // namespace rp
