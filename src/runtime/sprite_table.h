#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace rp {

// Words baked onto a sprite when it is loaded (SVG images carry no text).
struct SpriteCaption {
  std::string text;
  std::string font = "ui";  // a named text style of the font table
  double size = 0;          // pixels; 0: the style's own size
  std::uint32_t colour = 0xffffff;
  double x = 0;  // anchor inside the sprite, by align
  double y = 0;  // top of the text inside the sprite
  std::string align = "center";
};

struct SpriteInfo {
  std::string name;
  std::string file;  // relative to the data folder; empty: nothing drawn
  int width = 0;
  int height = 0;
  double origin_x = 0;
  double origin_y = 0;
  std::vector<SpriteCaption> captions;
};

// Every image the app knows, by name. Indices are stable for a run.
class SpriteTable {
 public:
  int add(SpriteInfo info);
  // -1 when there is no sprite of that name.
  [[nodiscard]] int find(const std::string& name) const;
  [[nodiscard]] const SpriteInfo& at(int id) const {
    return sprites_.at(static_cast<std::size_t>(id));
  }
  [[nodiscard]] int size() const { return static_cast<int>(sprites_.size()); }

 private:
  std::vector<SpriteInfo> sprites_;
  std::unordered_map<std::string, int> by_name_;
};

}  // namespace rp
