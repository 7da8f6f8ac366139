#pragma once

#include <string>
#include <vector>

#include "data/link_table.h"
#include "runtime/sprite_table.h"

namespace rp {

// One of the maker's own apps, advertised by the local advertising service.
struct HouseAdvert {
  std::string title;
  int icon = -1;        // sprite index of the store icon; -1: none drawn
  std::string address;  // its store page
};

// The store-page rows with a package, in table order. A row without a title
// is advertised under its package id.
std::vector<HouseAdvert> make_house_adverts(const std::vector<LinkRow>& rows,
                                            const SpriteTable& sprites,
                                            const std::string& store_address);

}  // namespace rp
