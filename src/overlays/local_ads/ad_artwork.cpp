/*
 * Draws the house adverts from sprites looked up once at construction, with drawn shapes standing
 * in for a missing icon, interstitial background or close control. The advert, the view height and
 * the held state come with each call, so drawing changes nothing here. Positions come from the
 * same layout rectangles that LocalAdService uses for its hit tests.
 */
#include "overlays/local_ads/ad_artwork.h"

#include <string>

#include "overlays/local_ads/ad_layout.h"

namespace rp {

namespace {

constexpr std::uint32_t kTitleColour = 0xffffff;
constexpr std::uint32_t kLineColour = 0xc9d1e6;
constexpr std::uint32_t kActionColour = 0x2f9e5b;
constexpr const char* kBannerLine = "Get it on the store";
constexpr const char* kInterstitialLine = "Free on the store. Tap to have a look.";

// A size of 0 leaves the font at its own size.
TextStyle style(const char* font, std::uint32_t colour, HAlign align, double size) {
  return TextStyle{font, colour, align, size};
}

// The first UTF-8 character of a title, for an app without an icon.
std::string initial(const std::string& title) {
  if (title.empty()) return "?";
  std::size_t length = 1;
  // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut never falls inside one: for
  // a title starting with a two-byte Arabic letter the length ends at 2.
  while (length < title.size() && (static_cast<unsigned char>(title[length]) & 0xc0) == 0x80) {
    ++length;
  }
  return title.substr(0, length);
}

}  // namespace

AdArtwork::AdArtwork(const SpriteTable& sprites)
    : banner_(sprites.find("ad_banner")),
      interstitial_(sprites.find("ad_interstitial")),
      close_(sprites.find("ad_close")) {}

void AdArtwork::draw_icon(Renderer& renderer, const HouseAdvert& advert, double x, double y,
                          double size) const {
  if (advert.icon >= 0) {
    renderer.draw_sprite(advert.icon, x, y, size, size, 1.0);
    return;
  }
  renderer.fill_rect(x, y, size, size, kActionColour, 1.0);
  renderer.draw_text(initial(advert.title), x + size / 2, y + size * 0.2,
                     style("ui", kTitleColour, HAlign::kCenter, size * 0.5));
}

void AdArtwork::draw_banner(Renderer& renderer, const HouseAdvert* advert,
                            double view_height) const {
  const ViewRect strip = banner_strip(view_height);
  if (banner_ >= 0) renderer.draw_sprite(banner_, strip.x, strip.y, strip.w, strip.h, 1.0);
  // Without an advert the strip's art still shows, but no words and no button.
  if (advert == nullptr) return;
  // Left of the icon the art carries its "Ad" badge.
  constexpr double kIcon = 84;
  const double icon_x = 60;
  // Centres the icon in the strip: (110 - 84) / 2 leaves 13 rows above and below. The text then
  // starts at 60 + 84 + 20 = 164.
  const double icon_y = strip.y + (strip.h - kIcon) / 2;
  draw_icon(renderer, *advert, icon_x, icon_y, kIcon);
  const double text_x = icon_x + kIcon + 20;
  renderer.draw_text(advert->title, text_x, strip.y + 20,
                     style("ui", kTitleColour, HAlign::kLeft, 0));
  renderer.draw_text(kBannerLine, text_x, strip.y + 60,
                     style("small", kLineColour, HAlign::kLeft, 0));
  // The button is only a picture, since a tap anywhere on the strip opens the store. It leaves 27
  // rows above and below, and 24 columns to the right edge.
  const ViewRect button{strip.w - 150, strip.y + 27, 126, 56};
  renderer.fill_rect(button.x, button.y, button.w, button.h, kActionColour, 1.0);
  renderer.draw_text("OPEN", button.x + button.w / 2, button.y + 13,
                     style("ui", kTitleColour, HAlign::kCenter, 0));
}

void AdArtwork::draw_interstitial(Renderer& renderer, const HouseAdvert* advert, bool close_held,
                                  double view_height) const {
  const ViewRect area = interstitial_area(view_height);
  // The advert's picture is made for 1280 rows; a taller view centres it.
  const double top = (view_height - kViewHeight) / 2;
  if (interstitial_ >= 0) {
    renderer.draw_sprite(interstitial_, area.x, area.y, area.w, area.h, 1.0);
  } else {
    renderer.fill_rect(area.x, area.y, area.w, area.h, 0x111522, 1.0);
  }
  if (advert != nullptr) {
    constexpr double kIcon = 320;
    draw_icon(renderer, *advert, (area.w - kIcon) / 2, top + 300, kIcon);
    renderer.draw_text(advert->title, area.w / 2, top + 670,
                       style("ui", kTitleColour, HAlign::kCenter, 52));
    renderer.draw_text(kInterstitialLine, area.w / 2, top + 760,
                       style("small", kLineColour, HAlign::kCenter, 26));
    // Also only a picture: a tap on the advert outside the close control has the same effect.
    const ViewRect action{160, top + 880, 400, 100};
    renderer.fill_rect(action.x, action.y, action.w, action.h, kActionColour, 1.0);
    renderer.draw_text("INSTALL", area.w / 2, action.y + 30,
                       style("ui", kTitleColour, HAlign::kCenter, 34));
  }
  // Not moved by `top`, because the pointer test uses this same rectangle; shifting only the
  // drawing would part the control from where it reacts.
  const ViewRect& close = kAdCloseControl;
  if (close_ >= 0) {
    renderer.draw_sprite(close_, close.x, close.y, close.w, close.h, close_held ? 0.6 : 1.0);
  } else {
    renderer.fill_rect(close.x, close.y, close.w, close.h, 0x000000, close_held ? 0.4 : 0.7);
    renderer.draw_text("X", close.x + close.w / 2, close.y + 20,
                       style("ui", kTitleColour, HAlign::kCenter, 0));
  }
}

}  // namespace rp
