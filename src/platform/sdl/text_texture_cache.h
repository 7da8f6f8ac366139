#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/sdl/sdl_handles.h"

namespace rp {

struct TextTexture {
  TexturePtr texture;
  int width = 0;
  int height = 0;
};

// Rendered text by key, least recently used dropped first. Labels are drawn
// every frame, so shaping and rasterising each string once matters.
class TextTextureCache {
 public:
  explicit TextTextureCache(std::size_t capacity) : capacity_(capacity < 1 ? 1 : capacity) {}

  static std::string key(std::string_view text, const std::string& font, int pixel_size,
                         std::uint32_t rgb);

  // nullptr when absent; a hit becomes the most recently used.
  const TextTexture* find(const std::string& key);
  const TextTexture& put(const std::string& key, TextTexture entry);
  [[nodiscard]] std::size_t size() const { return entries_.size(); }

 private:
  using Entry = std::pair<std::string, TextTexture>;
  std::size_t capacity_;
  std::list<Entry> entries_;  // most recent first
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

}  // namespace rp
