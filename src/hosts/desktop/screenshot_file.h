#pragma once

#include <string>

#include "ports/renderer.h"

namespace rp {

// Saves what `renderer` drew last as the PNG `file`, whole or not at all: the
// renderer writes a scratch file, which must end as a PNG ends before its
// bytes go, checked, to `file`. False, with `problem`, when anything failed.
bool save_screenshot_file(Renderer& renderer, const std::string& file, std::string* problem);

}  // namespace rp
