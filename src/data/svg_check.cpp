/*
 * Judges an image by searching its text, without parsing any XML.
 */
#include "data/svg_check.h"

#include "files/text_file.h"

namespace rp {
namespace {

constexpr std::size_t kMaxSvgBytes = std::size_t{8} << 20;

}  // namespace

std::optional<std::string> svg_file_problem(const std::filesystem::path& file) {
  std::string text;
  std::string problem;
  if (!read_text_file(file, kMaxSvgBytes, &text, &problem)) return problem;
  if (text.find('\0') != std::string::npos || text.find("<svg") == std::string::npos) {
    return "is not an SVG image";
  }
  // Trailing white space is ignored, and 6 is the length of "</svg>". For "<svg></svg>\n" last is
  // 10, so the comparison starts at 5.
  const auto last = text.find_last_not_of(" \t\r\n");
  if (last == std::string::npos || last + 1 < 6 || text.compare(last + 1 - 6, 6, "</svg>") != 0) {
    return "is cut short (no closing </svg>)";
  }
  return std::nullopt;
}

}  // namespace rp
