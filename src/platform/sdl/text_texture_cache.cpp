/*
 * Keeps rendered text in a list ordered by last use, with a map from key to list position; an
 * entry must join and leave both together.
 */
#include "platform/sdl/text_texture_cache.h"

namespace rp {

// The separators keep size 1 with colour 23 apart from size 12 with colour 3.
std::string TextTextureCache::key(std::string_view text, const std::string& font, int pixel_size,
                                  std::uint32_t rgb) {
  std::string k = font;
  k += '\x1f';
  k += std::to_string(pixel_size);
  k += '\x1f';
  k += std::to_string(rgb & 0xffffff);
  k += '\x1f';
  k += text;
  return k;
}

const TextTexture* TextTextureCache::find(const std::string& key) {
  const auto it = index_.find(key);
  if (it == index_.end()) return nullptr;
  // Splicing relinks the node without copying, so the iterator in index_ stays valid.
  entries_.splice(entries_.begin(), entries_, it->second);
  return &it->second->second;
}

const TextTexture& TextTextureCache::put(const std::string& key, TextTexture entry) {
  if (const auto it = index_.find(key); it != index_.end()) {
    entries_.erase(it->second);
    index_.erase(it);
  }
  entries_.emplace_front(key, std::move(entry));
  index_[key] = entries_.begin();
  while (entries_.size() > capacity_) {
    // The index goes first, because its key is read from the node that pop_back destroys.
    index_.erase(entries_.back().first);
    entries_.pop_back();
  }
  return entries_.front().second;
}

}  // namespace rp
