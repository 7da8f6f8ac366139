#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "runtime/screen_layout.h"
#include "runtime/sprite_table.h"
#include "runtime/type_registry.h"

namespace rp {

// data/screens/NAME.json for every screen of `names`. Each placement names a
// known object type and image; a "pad_grid" entry places one series of the
// catalogue in a grid, a face under each labelled pad.
LayoutSet load_layouts(const std::filesystem::path& data_dir, const std::vector<std::string>& names,
                       const TypeRegistry& types, const SpriteTable& sprites,
                       const Catalogue& catalogue);

}  // namespace rp
