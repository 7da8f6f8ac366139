#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "overlays/dialog/text_measure.h"

namespace rp {

// Splits text at spaces into lines no wider than max_width, filling each line
// with as many words as fit, in reading order: words stay in the order they
// are stored, so Arabic too starts on the first line, and each line is shaped
// right-to-left when drawn. A line break in the text always breaks; a word
// wider than max_width gets a line of its own. No text, no lines.
std::vector<std::string> wrap_lines(std::string_view text, double max_width, const TextStyle& style,
                                    const TextMeasure& measure);

}  // namespace rp
