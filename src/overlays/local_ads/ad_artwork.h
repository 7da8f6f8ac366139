#pragma once

#include "overlays/local_ads/house_advert.h"
#include "ports/renderer.h"
#include "runtime/sprite_table.h"

namespace rp {

// Draws the banner strip and the interstitial of a house advert. The art is
// dark, so the words are light.
class AdArtwork {
 public:
  explicit AdArtwork(const SpriteTable& sprites);

  // `advert` may be null when the maker has no apps to advertise.
  void draw_banner(Renderer& renderer, const HouseAdvert* advert, double view_height) const;
  void draw_interstitial(Renderer& renderer, const HouseAdvert* advert, bool close_held,
                         double view_height) const;

 private:
  void draw_icon(Renderer& renderer, const HouseAdvert& advert, double x, double y,
                 double size) const;

  int banner_ = -1;
  int interstitial_ = -1;
  int close_ = -1;
};

}  // namespace rp
