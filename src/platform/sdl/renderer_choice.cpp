/*
 * Parses the renderer setting and finds out what stands behind an OpenGL renderer.
 * gl_renderer_name reads the driver's own name from the current GL context; is_software_rasterizer
 * searches such a name for known CPU rasterizers. An empty name matches none of them, so a
 * renderer of another kind does not count as a software rasterizer.
 */
#include "platform/sdl/renderer_choice.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace rp {

// The match is exact and case-sensitive: "Auto" gives nullopt.
std::optional<RendererChoice> parse_renderer_choice(std::string_view name) {
  if (name == "auto") return RendererChoice::kAuto;
  if (name == "software") return RendererChoice::kSoftware;
  if (name == "accelerated") return RendererChoice::kAccelerated;
  return std::nullopt;
}

bool is_software_rasterizer(std::string_view gl_renderer) {
  std::string lower(gl_renderer);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Old Mesa's classic swrast calls itself "Software Rasterizer".
  constexpr std::array<std::string_view, 4> kSoftware = {"llvmpipe", "softpipe", "swrast",
                                                         "software rasterizer"};
  return std::any_of(kSoftware.begin(), kSoftware.end(), [&lower](std::string_view name) {
    return lower.find(name) != std::string::npos;
  });
}

std::string gl_renderer_name(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0) return {};
  // A prefix test, so that "opengl" and "opengles2" both pass while "direct3d" does not.
  if (std::string_view(info.name).rfind("opengl", 0) != 0) return {};
  constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER
  using GetString = const unsigned char* (*)(unsigned);
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (get_string == nullptr) return {};
  const unsigned char* name = get_string(kGlRenderer);
  return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}

}  // namespace rp
