// sprite_sheet DATA_DIR OUT.png: every sprite of DATA_DIR/sprites.json baked
// with its captions, on a checkerboard (to show transparency), with its name,
// size and origin under it. Sprites that fail to bake show their error in red
// and make the exit status 1, after the sheet is written.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/sdl/fontconfig_font_locator.h"
#include "platform/sdl/sprite_baker.h"
#include "platform/sdl/surface_blend.h"
#include "sheet_data.h"

namespace {

constexpr int kColumns = 6;
constexpr int kThumb = 220;  // largest thumbnail side; smaller sprites keep their size
// The cell is 20 pixels wider than the thumbnail, which leaves a margin of 10 on each side; the 70
// extra pixels of height hold the label.
constexpr int kCellW = 240;
constexpr int kCellH = kThumb + 70;

// SDL_FillRect expects a pixel value in the surface's own format, so these colours are right only
// on ARGB8888 surfaces such as the sheet. It overwrites pixels, alpha included, and does not
// blend.
void fill(SDL_Surface& s, int x, int y, int w, int h, Uint32 argb) {
  SDL_Rect r{x, y, w, h};
  SDL_FillRect(&s, &r, argb);
}

void checkerboard(SDL_Surface& s, int x, int y, int w, int h) {
  for (int cy = 0; cy < h; cy += 10) {
    for (int cx = 0; cx < w; cx += 10) {
      const bool dark = ((cx / 10) + (cy / 10)) % 2 == 0;
      // The last square of a row or column is trimmed to the area: a width of 25 gives squares of
      // 10, 10 and 5.
      fill(s, x + cx, y + cy, std::min(10, w - cx), std::min(10, h - cy),
           dark ? 0xff9a9a9a : 0xffc8c8c8);
    }
  }
}

// Draws wrapped text no wider than 232 pixels. A null font or a failed render draws nothing, so
// the sheet can still be made without labels.
void text(SDL_Surface& s, TTF_Font* font, const std::string& line, int x, int y, SDL_Color c) {
  if (font == nullptr || line.empty()) return;
  rp::SurfacePtr t(TTF_RenderUTF8_Blended_Wrapped(font, line.c_str(), c, kCellW - 8));
  if (!t) return;
  rp::SurfacePtr argb(SDL_ConvertSurfaceFormat(t.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (argb) rp::blend_over(*argb, s, x, y);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DATA_DIR OUT.png\n", argv[0]);
    return 2;
  }
  const std::string data_dir = argv[1];
  const std::string out_path = argv[2];
  std::string error;
  rp::FontTable fonts;
  std::vector<rp::SpriteInfo> sprites;
  // The second load runs only if the first succeeds, so error describes the load that stopped the
  // program.
  if (!rp::sheet::load_fonts(data_dir + "/fonts.json", &fonts, &error) ||
      !rp::sheet::load_sprites(data_dir + "/sprites.json", &sprites, &error)) {
    std::fprintf(stderr, "sprite_sheet: %s\n", error.c_str());
    return 1;
  }
  // Passing 0 starts no SDL subsystem: the work is done on surfaces in memory, with no window.
  if (SDL_Init(0) != 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "sprite_sheet: %s\n", SDL_GetError());
    return 1;
  }
  int status = 0;
  {
    // This inner block makes the font caches and surfaces go away before TTF_Quit and SDL_Quit.
    // Keep them inside it, because a font must not be closed after TTF_Quit.
    rp::FontconfigFontLocator locator;
    rp::FontCache cache(fonts, locator);
    // Labels use a fixed system font so the sheet works even if a style is broken.
    rp::FontTable label_table{{"sheet", rp::FontSpec{"DejaVu Sans", "Book", 13, false}}};
    rp::FontCache label_cache(label_table, locator);
    TTF_Font* label = label_cache.get("sheet", 0, &error);
    if (label == nullptr) std::fprintf(stderr, "sprite_sheet: %s\n", error.c_str());

    const int count = static_cast<int>(sprites.size());
    // Rounds up to whole rows: 13 sprites give (13 + 5) / 6 = 3. With no sprites there is still
    // one row, so the surface has a height.
    const int rows = std::max(1, (count + kColumns - 1) / kColumns);
    rp::SurfacePtr sheet(SDL_CreateRGBSurfaceWithFormat(0, kColumns * kCellW, rows * kCellH, 32,
                                                        SDL_PIXELFORMAT_ARGB8888));
    fill(*sheet, 0, 0, sheet->w, sheet->h, 0xff303030);
    for (int i = 0; i < count; ++i) {
      const rp::SpriteInfo& sprite = sprites[static_cast<std::size_t>(i)];
      // Sprite 8 lands in column 2, row 1, so cx = 490 and cy = 300.
      const int cx = (i % kColumns) * kCellW + 10;
      const int cy = (i / kColumns) * kCellH + 10;
      std::string line = sprite.name + "  " + std::to_string(sprite.width) + "x" +
                         std::to_string(sprite.height) + "  o(" +
                         std::to_string(std::lround(sprite.origin_x)) + "," +
                         std::to_string(std::lround(sprite.origin_y)) + ")";
      std::string bake_error;
      rp::SurfacePtr baked = rp::bake_sprite(sprite, data_dir, cache, &bake_error);
      if (!baked) {
        // Only the exit status records the failure; the loop goes on so that the other sprites
        // still get their cells.
        status = 1;
        std::fprintf(stderr, "sprite_sheet: %s\n", bake_error.c_str());
        fill(*sheet, cx, cy, kThumb, kThumb, 0xff602020);
        text(*sheet, label, bake_error, cx + 4, cy + 4, SDL_Color{255, 200, 200, 255});
      } else {
        // Fits the longer side into kThumb and never enlarges. A 440x100 sprite gets scale 0.5,
        // becomes 220x50 and is centred 85 pixels down.
        const double scale =
            std::min(1.0, static_cast<double>(kThumb) / std::max(baked->w, baked->h));
        // A very thin sprite could round to nothing: 1000x2 at 0.22 gives a height of 0.44, which
        // is raised to 1 so that the surface keeps a size.
        const int w = std::max(1, static_cast<int>(std::lround(baked->w * scale)));
        const int h = std::max(1, static_cast<int>(std::lround(baked->h * scale)));
        const int x = cx + (kThumb - w) / 2;
        const int y = cy + (kThumb - h) / 2;
        checkerboard(*sheet, x, y, w, h);
        rp::SurfacePtr thumb(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
        // Copies colour and alpha unchanged while scaling. With blending on, SDL would already
        // multiply the colours by their alpha against the empty thumbnail, before blend_over lays
        // it on the checkerboard.
        SDL_SetSurfaceBlendMode(baked.get(), SDL_BLENDMODE_NONE);
        SDL_BlitScaled(baked.get(), nullptr, thumb.get(), nullptr);
        rp::blend_over(*thumb, *sheet, x, y);
        if (sprite.file.empty()) line += "  (invisible)";
        if (scale < 1.0) line += "  shown at " + std::to_string(std::lround(scale * 100)) + "%";
      }
      // Runs for failed sprites too, so the red cell still carries the name and declared size.
      text(*sheet, label, line, cx, cy + kThumb + 4, SDL_Color{240, 240, 240, 255});
    }
    if (IMG_SavePNG(sheet.get(), out_path.c_str()) != 0) {
      std::fprintf(stderr, "sprite_sheet: cannot write %s: %s\n", out_path.c_str(), IMG_GetError());
      status = 1;
    } else {
      std::printf("sprite_sheet: %d sprites -> %s\n", count, out_path.c_str());
    }
  }
  TTF_Quit();
  SDL_Quit();
  return status;
}
