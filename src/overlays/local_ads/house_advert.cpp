#include "overlays/local_ads/house_advert.h"

#include "data/link_address.h"

namespace rp {

namespace {

// An advert shows the app's bare icon ("TYPE_icon") where the data has one:
// the link button's own image carries its name, which drawn small in the
// banner would be too small to read and says again what the title says.
int icon_of(const SpriteTable& sprites, const std::string& type) {
  const int bare = sprites.find(type + "_icon");
  return bare >= 0 ? bare : sprites.find(type);
}

}  // namespace

std::vector<HouseAdvert> make_house_adverts(const std::vector<LinkRow>& rows,
                                            const SpriteTable& sprites,
                                            const std::string& store_address) {
  std::vector<HouseAdvert> adverts;
  for (const LinkRow& row : rows) {
    if (row.target != LinkRow::Target::kStorePage || row.package.empty()) continue;
    adverts.push_back({row.title.empty() ? row.package : row.title, icon_of(sprites, row.type),
                       store_page_address(store_address, row.package)});
  }
  return adverts;
}

}  // namespace rp
