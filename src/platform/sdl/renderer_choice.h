#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>

namespace rp {

// Which SDL renderer draws a window. kAuto takes the accelerated one unless
// it is a software rasterizer in disguise (Mesa's llvmpipe, softpipe or
// swrast, on machines without a GPU driver), which costs far more CPU than
// SDL's own software renderer at this size.
enum class RendererChoice { kAuto, kSoftware, kAccelerated };

// "auto", "software", "accelerated".
std::optional<RendererChoice> parse_renderer_choice(std::string_view name);

// True for the GL_RENDERER strings of Mesa's software rasterizers.
bool is_software_rasterizer(std::string_view gl_renderer);

// The GL_RENDERER string of an SDL OpenGL or OpenGL ES renderer, whose
// context is current right after it is made; empty for any other kind.
std::string gl_renderer_name(SDL_Renderer* renderer);

}  // namespace rp
