/*
 * Turns the two JSON files into a FontTable and a list of SpriteInfo. Each loader parses its file
 * through read_json, then walks one top-level object, giving optional keys a default. A missing
 * required key or a wrong type throws, and the loader turns that into false with a message that
 * starts with the path. Entries stored before such a failure stay in the output, so use it only
 * after true.
 */
#include "sheet_data.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

namespace rp::sheet {
namespace {

bool read_json(const std::string& path, nlohmann::json* out, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot open " + path;
    return false;
  }
  try {
    *out = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    *error = path + ": " + e.what();
    return false;
  }
  return true;
}

std::uint32_t parse_colour(const std::string& text) {
  // Anything but a hash sign and six more characters falls back to white; "#ff8000" gives
  // 0xff8000.
  if (text.size() != 7 || text[0] != '#') return 0xffffff;
  return static_cast<std::uint32_t>(std::strtoul(text.c_str() + 1, nullptr, 16));
}

}  // namespace

bool load_fonts(const std::string& path, FontTable* fonts, std::string* error) {
  nlohmann::json doc;
  if (!read_json(path, &doc, error)) return false;
  try {
    for (const auto& [name, f] : doc.at("fonts").items()) {
      FontSpec font_spec;
      font_spec.family = f.at("family").get<std::string>();
      font_spec.style = f.value("style", "Regular");
      font_spec.size = f.value("size", 24.0);
      font_spec.right_to_left = f.value("rtl", false);
      (*fonts)[name] = font_spec;
    }
  } catch (const nlohmann::json::exception& e) {
    *error = path + ": " + e.what();
    return false;
  }
  return true;
}

bool load_sprites(const std::string& path, std::vector<SpriteInfo>* sprites, std::string* error) {
  nlohmann::json doc;
  if (!read_json(path, &doc, error)) return false;
  try {
    // nlohmann::json keeps object keys sorted, so sprites come out in name order, not file order.
    for (const auto& [name, s] : doc.at("sprites").items()) {
      SpriteInfo info;
      info.name = name;
      info.file = s.value("file", "");
      info.width = s.at("width").get<int>();
      info.height = s.at("height").get<int>();
      // Without an origin, the values SpriteInfo starts with stay. An array with fewer than two
      // numbers throws and fails the whole load.
      if (s.contains("origin")) {
        info.origin_x = s["origin"].at(0).get<double>();
        info.origin_y = s["origin"].at(1).get<double>();
      }
      for (const auto& c : s.value("captions", nlohmann::json::array())) {
        SpriteCaption caption;
        caption.text = c.at("text").get<std::string>();
        caption.font = c.value("font", "ui");
        caption.size = c.value("size", 0.0);
        caption.colour = parse_colour(c.value("colour", "#ffffff"));
        caption.x = c.value("x", 0.0);
        caption.y = c.value("y", 0.0);
        caption.align = c.value("align", "center");
        info.captions.push_back(caption);
      }
      sprites->push_back(std::move(info));
    }
  } catch (const nlohmann::json::exception& e) {
    *error = path + ": " + e.what();
    return false;
  }
  return true;
}

}  // namespace rp::sheet
