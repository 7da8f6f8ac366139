#pragma once

#include <functional>
#include <string_view>

#include "ports/renderer.h"

namespace rp {

// Width in view pixels that drawing the text in the style would take; the
// window build passes the renderer's own measurement.
using TextMeasure = std::function<double(std::string_view utf8, const TextStyle& style)>;

// A rough stand-in when no renderer can measure: an average advance per
// character, narrower for Arabic letters than for Latin ones.
double estimate_text_width(std::string_view utf8, const TextStyle& style);

}  // namespace rp
