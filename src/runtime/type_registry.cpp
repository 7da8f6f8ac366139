/*
 * Owns the object types by name, each in its own allocation, so pointers to them stay valid as
 * more are added.
 */
#include "runtime/type_registry.h"

namespace rp {

ObjectType* TypeRegistry::add(ObjectType type) {
  auto name = type.name;
  if (types_.count(name) != 0) return nullptr;
  return types_.emplace(std::move(name), std::make_unique<ObjectType>(std::move(type)))
      .first->second.get();
}

const ObjectType* TypeRegistry::find(const std::string& name) const {
  const auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second.get();
}

}  // namespace rp
