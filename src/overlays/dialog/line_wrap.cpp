/*
 * Wraps text greedily: line breaks split it into paragraphs, spaces split those into words, and a
 * word joins the current line while the measure still allows it.
 */
#include "overlays/dialog/line_wrap.h"

#include <algorithm>

namespace rp {

namespace {

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    // With no separator left, find() gives npos, which min() turns into the text's end; start then
    // passes the size and the loop stops. A trailing separator yields a last empty part.
    const std::size_t end = std::min(text.find(separator, start), text.size());
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

void wrap_paragraph(std::string_view paragraph, double max_width, const TextStyle& style,
                    const TextMeasure& measure, std::vector<std::string>& lines) {
  std::string line;
  for (const std::string_view word : split(paragraph, ' ')) {
    if (word.empty()) continue;  // runs of spaces
    if (line.empty()) {
      line = word;
      continue;
    }
    std::string longer = line + ' ';
    longer += word;
    if (measure(longer, style) <= max_width) {
      line = std::move(longer);
    } else {
      lines.push_back(std::move(line));
      line = word;
    }
  }
  // Pushed even when empty, so "a\n\nb" keeps its blank line and gives three lines.
  lines.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> wrap_lines(std::string_view text, double max_width, const TextStyle& style,
                                    const TextMeasure& measure) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  for (const std::string_view paragraph : split(text, '\n')) {
    wrap_paragraph(paragraph, max_width, style, measure, lines);
  }
  return lines;
}

}  // namespace rp
