#pragma once

#include <string>
#include <vector>

#include "data/link_table.h"
#include "ports/device.h"
#include "ports/renderer.h"
#include "runtime/sprite_table.h"

namespace rp::test {

// Records what was drawn, in order.
class FakeRenderer final : public Renderer {
 public:
  struct Sprite {
    int sprite;
    double x, y, w, h, alpha;
  };
  struct Text {
    std::string utf8;
    double x, y;
    TextStyle style;
  };
  struct Rect {
    double x, y, w, h;
    std::uint32_t rgb;
    double alpha;
  };

  // Beginning a frame does not clear the records, so one renderer used for several draws collects
  // them all; use a fresh one to look at a single draw.
  void begin_frame(std::uint32_t) override {}
  void draw_sprite(int sprite, double x, double y, double w, double h, double alpha) override {
    sprites.push_back({sprite, x, y, w, h, alpha});
  }
  void draw_text(std::string_view utf8, double x, double y, const TextStyle& style) override {
    // The text is copied because a string_view does not own its characters, which may be gone
    // after the call.
    texts.push_back({std::string(utf8), x, y, style});
  }
  void fill_rect(double x, double y, double w, double h, std::uint32_t rgb, double alpha) override {
    rects.push_back({x, y, w, h, rgb, alpha});
  }
  void end_frame() override {}
  bool save_png(const std::string&) override { return false; }

  // Gives the first match in drawing order, or nullptr if the sprite was not drawn. The pointer
  // goes into `sprites`, so a later draw_sprite can invalidate it.
  [[nodiscard]] const Sprite* find_sprite(int sprite) const {
    for (const Sprite& s : sprites) {
      if (s.sprite == sprite) return &s;
    }
    return nullptr;
  }
  [[nodiscard]] bool drew_text(const std::string& utf8) const {
    for (const Text& t : texts) {
      if (t.utf8 == utf8) return true;
    }
    return false;
  }

  std::vector<Sprite> sprites;
  std::vector<Text> texts;
  std::vector<Rect> rects;
};

class FakeDevice final : public Device {
 public:
  void power_saving_off() override {}
  void open_url(const std::string& url) override { urls.push_back(url); }
  std::vector<std::string> urls;
};

// Every channel bright: readable on the dark art.
inline bool is_light(std::uint32_t rgb) {
  // Each channel must reach 0xb0 by itself: 0xb0b0b0 passes, while pure yellow 0xffff00 fails on
  // its blue. Bits above the lowest 24 are ignored.
  return ((rgb >> 16) & 0xff) >= 0xb0 && ((rgb >> 8) & 0xff) >= 0xb0 && (rgb & 0xff) >= 0xb0;
}

// The overlays' sprites with the sizes and origins of data/sprites.json.
inline SpriteTable overlay_sprites() {
  SpriteTable table;
  const auto add = [&](const char* name, int w, int h, double ox, double oy) {
    SpriteInfo info;
    info.name = name;
    info.file = std::string("images/") + name + ".svg";
    info.width = w;
    info.height = h;
    info.origin_x = ox;
    info.origin_y = oy;
    table.add(info);
  };
  add("pad_face", 120, 104, 60, 52);  // something else first, so no index is 0 by luck
  // The banner and the interstitial have their origin at the top-left corner. The others have it
  // at their centre, such as 36, 36 for the 72 by 72 close control.
  add("ad_banner", 720, 110, 0, 0);
  add("ad_interstitial", 720, 1280, 0, 0);
  add("ad_close", 72, 72, 36, 36);
  add("dialog_panel", 620, 360, 310, 180);
  add("dialog_close", 220, 72, 110, 36);
  add("go_velmora", 120, 120, 60, 60);
  add("go_triskodal", 120, 120, 60, 60);
  return table;
}

inline LinkRow store_row(const char* type, const char* package, const char* title) {
  LinkRow row;
  row.type = type;
  row.trigger = LinkRow::Trigger::kRelease;
  row.click = LinkRow::Click::kBefore;
  row.target = LinkRow::Target::kStorePage;
  row.package = package;
  row.title = title;
  return row;
}

// Two apps with icons, one without, and a row that is no store page.
inline std::vector<LinkRow> house_rows() {
  // The policy row stands between the two apps with icons, so code that steps from one store page
  // to the next has to pass over it. Fields not set here keep LinkRow's defaults.
  LinkRow policy;
  policy.type = "privecy_policy_o";
  policy.target = LinkRow::Target::kPrivacyPolicy;
  // The first and third types are also sprite names in overlay_sprites; "quennel_o" has no sprite
  // there, which makes it the app without an icon.
  return {store_row("go_velmora", "com.quembri.velmora", "Velmora"), policy,
          store_row("go_triskodal", "com.quembri.triskodal", "Triskodal"),
          store_row("quennel_o", "com.companyname.galvidi", "Galvidi")};
}

}  // namespace rp::test
