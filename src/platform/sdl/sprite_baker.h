#pragma once

#include <string>

#include "platform/sdl/font_cache.h"
#include "platform/sdl/sdl_handles.h"
#include "runtime/sprite_table.h"

namespace rp {

// Rasterises a sprite's SVG at its width x height and blends its captions on
// top. The surface is ARGB8888 with straight (not premultiplied) alpha. A
// sprite with no file gives a transparent surface carrying only its captions.
// nullptr with *error set when the image or a caption font cannot be used.
SurfacePtr bake_sprite(const SpriteInfo& sprite, const std::string& data_dir, FontCache& fonts,
                       std::string* error);

}  // namespace rp
