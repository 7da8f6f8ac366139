#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace rp {

// What is wrong with an image file of the data folder, or nothing: it must be
// a readable regular file holding one whole SVG document, from its <svg
// element to the closing tag, since a cut one draws nothing or half a picture.
std::optional<std::string> svg_file_problem(const std::filesystem::path& file);

}  // namespace rp
