#include "platform/web/local_storage_practice_store.h"

#include <array>
#include <string_view>

#include "platform/web/page_bindings.h"

namespace rp {

namespace {

// A settings text with every setting is under 100 bytes; anything longer is no settings text
// this app wrote.
constexpr std::size_t kMaxSpecBytes = 256;

}  // namespace

std::optional<std::string> LocalStoragePracticeStore::load() {
  std::array<char, kMaxSpecBytes> out{};
  const std::string_view key = kKey;
  const int length = rp_storage_get(key.data(), static_cast<int>(key.size()), out.data(),
                                    static_cast<int>(out.size()));
  if (length < 0 || static_cast<std::size_t>(length) >= out.size()) return std::nullopt;
  return std::string(out.data(), static_cast<std::size_t>(length));
}

void LocalStoragePracticeStore::save(const std::string& spec) {
  if (spec.size() >= kMaxSpecBytes) return;
  const std::string_view key = kKey;
  rp_storage_set(key.data(), static_cast<int>(key.size()), spec.data(),
                 static_cast<int>(spec.size()));
}

}  // namespace rp
