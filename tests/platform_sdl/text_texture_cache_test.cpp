/*
 * Checks the text texture cache without drawing: its keys must differ in text, font, size and
 * colour, and its entries are replaced by key or dropped by last use.
 */
#include "platform/sdl/text_texture_cache.h"

#include <gtest/gtest.h>

namespace rp {
namespace {

// A null texture needs no renderer; the width serves as a tag to tell entries apart.
TextTexture entry(int width) { return TextTexture{nullptr, width, 1}; }

TEST(TextTextureCache, KeysSeparateEveryPart) {
  const std::string base = TextTextureCache::key("12", "label", 34, 0x000000);
  EXPECT_NE(base, TextTextureCache::key("13", "label", 34, 0x000000));
  EXPECT_NE(base, TextTextureCache::key("12", "ui", 34, 0x000000));
  EXPECT_NE(base, TextTextureCache::key("12", "label", 33, 0x000000));
  EXPECT_NE(base, TextTextureCache::key("12", "label", 34, 0xffffff));
  // A separator that cannot be confused with text or numbers.
  EXPECT_NE(TextTextureCache::key("4", "a", 1, 2), TextTextureCache::key("", "a", 1, 24));
}

TEST(TextTextureCache, DropsTheLeastRecentlyUsed) {
  TextTextureCache cache(2);
  cache.put("a", entry(1));
  cache.put("b", entry(2));
  // A lookup counts as a use, which is what saves "a" when "c" exceeds the capacity of 2.
  ASSERT_NE(cache.find("a"), nullptr);  // "b" is now the oldest
  cache.put("c", entry(3));
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_EQ(cache.find("b"), nullptr);
  ASSERT_NE(cache.find("a"), nullptr);
  EXPECT_EQ(cache.find("a")->width, 1);
  ASSERT_NE(cache.find("c"), nullptr);
  EXPECT_EQ(cache.find("c")->width, 3);
}

TEST(TextTextureCache, PutReplacesAnEntryOfTheSameKey) {
  TextTextureCache cache(4);
  cache.put("a", entry(1));
  cache.put("a", entry(5));
  // Replacing must not count the key twice.
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.find("a")->width, 5);
}

}  // namespace
}  // namespace rp
