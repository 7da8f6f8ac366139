#pragma once

#include <string>
#include <vector>

#include "data/font_table.h"
#include "runtime/sprite_table.h"

namespace rp::sheet {

// Just enough reading of the data files for the contact sheet; the app has
// its own strict loaders.
bool load_fonts(const std::string& path, FontTable* fonts, std::string* error);
bool load_sprites(const std::string& path, std::vector<SpriteInfo>* sprites, std::string* error);

}  // namespace rp::sheet
