#pragma once

#include <map>
#include <memory>
#include <string>

#include "runtime/object_type.h"

namespace rp {

class TypeRegistry {
 public:
  // Adds a type and returns it as registered; a second type of the same
  // name replaces nothing and is reported by returning nullptr.
  ObjectType* add(ObjectType type);
  [[nodiscard]] const ObjectType* find(const std::string& name) const;
  [[nodiscard]] std::size_t size() const { return types_.size(); }

 private:
  std::map<std::string, std::unique_ptr<ObjectType>> types_;
};

}  // namespace rp
