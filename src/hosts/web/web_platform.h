#pragma once

#include <memory>
#include <string>

#include "app/app_core.h"
#include "app/platform_bundle.h"

namespace rp {

// The data files, packed into the page's virtual file system by the build.
inline constexpr const char* kWebDataDir = "/data";

// The browser's backends: the canvas, Web Audio, fetch (to `origin` only),
// localStorage and the page's pointer, with the overlays drawn on the canvas.
std::unique_ptr<PlatformBundle> make_web_platform(const AppData& data, const RunChoices& choices,
                                                  const std::string& origin);

}  // namespace rp
