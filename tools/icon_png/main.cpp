// icon_png ICON.svg SIZE OUT.png: the icon rasterised into a SIZE x SIZE PNG,
// for the fixed-size icon folders of desktops that do not draw SVG icons.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s ICON.svg SIZE OUT.png\n", argv[0]);
    return 2;
  }
  char* end = nullptr;
  const long size = std::strtol(argv[2], &end, 10);
  if (end == argv[2] || *end != '\0' || size < 1 || size > 4096) {
    std::fprintf(stderr, "icon_png: SIZE must be a whole number of pixels, got \"%s\"\n", argv[2]);
    return 2;
  }
  SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
  if (in == nullptr) {
    std::fprintf(stderr, "icon_png: cannot read %s: %s\n", argv[1], SDL_GetError());
    return 1;
  }
  const int side = static_cast<int>(size);
  SDL_Surface* icon = IMG_LoadSizedSVG_RW(in, side, side);
  SDL_RWclose(in);
  if (icon == nullptr || icon->w != side || icon->h != side) {
    std::fprintf(stderr, "icon_png: cannot draw %s at %dx%d: %s\n", argv[1], side, side,
                 IMG_GetError());
    SDL_FreeSurface(icon);
    return 1;
  }
  const int status = IMG_SavePNG(icon, argv[3]);
  SDL_FreeSurface(icon);
  if (status != 0) {
    std::fprintf(stderr, "icon_png: cannot write %s: %s\n", argv[3], IMG_GetError());
    return 1;
  }
  return 0;
}
