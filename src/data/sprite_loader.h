#pragma once

#include <filesystem>

#include "data/font_table.h"
#include "runtime/sprite_table.h"

namespace rp {

// data/sprites.json: every image by name, checked (files exist, sizes sane,
// caption fonts known).
SpriteTable load_sprites(const std::filesystem::path& data_dir, const FontTable& fonts);

// data/fonts.json: the named text styles.
FontTable load_fonts(const std::filesystem::path& file);

}  // namespace rp
