/*
 * Turns link rows into adverts in row order, using the package name as the title where a row has
 * none.
 */
#include "platform/local_ads/house_advert.h"

#include "data/link_address.h"

namespace rp {

std::vector<HouseAdvert> make_house_adverts(const std::vector<LinkRow>& rows,
                                            const SpriteTable& sprites,
                                            const std::string& store_address) {
  std::vector<HouseAdvert> adverts;
  for (const LinkRow& row : rows) {
    // Skipped rows leave no gap, so an advert's index can differ from its row's.
    if (row.target != LinkRow::Target::kStorePage || row.package.empty()) continue;
    adverts.push_back({row.title.empty() ? row.package : row.title, sprites.find(row.type),
                       store_page_address(store_address, row.package)});
  }
  return adverts;
}

}  // namespace rp
