/*
 * Keeps sprites in a vector indexed by id; adding a name again makes find() return the newer id.
 */
#include "runtime/sprite_table.h"

namespace rp {

int SpriteTable::add(SpriteInfo info) {
  const int id = size();
  by_name_[info.name] = id;
  sprites_.push_back(std::move(info));
  return id;
}

int SpriteTable::find(const std::string& name) const {
  const auto it = by_name_.find(name);
  return it == by_name_.end() ? -1 : it->second;
}

}  // namespace rp
