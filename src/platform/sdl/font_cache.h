#pragma once

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <utility>

#include "data/font_table.h"
#include "platform/sdl/font_locator.h"
#include "platform/sdl/sdl_handles.h"

namespace rp {

// Open fonts by (named style, pixel size). Right-to-left styles are shaped as
// Arabic through HarfBuzz. Needs TTF_Init() before the first get().
class FontCache {
 public:
  FontCache(FontTable table, FontLocator& locator);

  // nullptr with *error set when the style is unknown or its font cannot be
  // opened. size <= 0 means the style's own size.
  TTF_Font* get(const std::string& style, double size, std::string* error);

  [[nodiscard]] const FontTable& table() const { return table_; }
  // The pixel size get() opens for a requested size.
  [[nodiscard]] int pixel_size(const std::string& style, double size) const;

 private:
  const std::string* font_file(const std::string& style, const FontSpec& font_spec,
                               std::string* error);

  FontTable table_;
  FontLocator& locator_;
  std::map<std::string, std::string> files_;  // style name -> font file
  std::map<std::pair<std::string, int>, FontPtr> fonts_;
};

}  // namespace rp
