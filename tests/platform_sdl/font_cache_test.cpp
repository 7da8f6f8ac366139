/*
 * Checks how a font is found and opened: a locator turns a family and style into a font file, and
 * the cache opens that file at a size, hands out the same font for the same request and describes
 * failures in an error text. The tests need the named font families installed on the machine.
 */
#include "platform/sdl/font_cache.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "platform/sdl/fontconfig_font_locator.h"
#include "test_support.h"

namespace rp {
namespace {

// The update message of the availability gate.
constexpr const char* kArabic = "التطبيق قيد التحديث, حاول في وقت اخر";

class FontCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(ttf_.ok) << TTF_GetError(); }

  // SDL_ttf must still be running when a font is closed. Caches and fonts are locals of the test
  // bodies, so they are gone before this member is.
  test::TtfScope ttf_;
  FontconfigFontLocator locator_;
};

// Answers every request with the same path and never reports an error, so a test can make the
// cache open a file of its choice.
class FixedFileLocator final : public FontLocator {
 public:
  explicit FixedFileLocator(std::string file) : file_(std::move(file)) {}
  std::string locate(const std::string&, const std::string&, std::string*) override {
    return file_;
  }

 private:
  std::string file_;
};

TEST_F(FontCacheTest, FontconfigFindsTheInstalledFamilies) {
  std::string error;
  for (const auto& [family, style] :
       {std::pair{"DejaVu Sans", "Bold"}, std::pair{"DejaVu Sans", "Book"},
        std::pair{"Noto Naskh Arabic", "Bold"}, std::pair{"Noto Sans Arabic", "Bold"}}) {
    const std::string file = locator_.locate(family, style, &error);
    EXPECT_FALSE(file.empty()) << family << " " << style << ": " << error;
  }
}

TEST_F(FontCacheTest, FontconfigRefusesASubstituteFamily) {
  std::string error;
  // Fontconfig by itself offers the closest family it has for an unknown name. The locator must
  // turn that down and name the family that was asked for.
  EXPECT_EQ(locator_.locate("No Such Family Anywhere", "Bold", &error), "");
  EXPECT_NE(error.find("No Such Family Anywhere"), std::string::npos) << error;
}

TEST_F(FontCacheTest, SameStyleAndSizeGiveTheSameFont) {
  FontCache cache(test::test_fonts(), locator_);
  std::string error;
  TTF_Font* own = cache.get("ui", 0, &error);
  ASSERT_NE(own, nullptr) << error;
  // Size 0 stands for the style's own size, which is 26 here, and 26.2 still lands on the same
  // font, so small fractions do not open further ones.
  EXPECT_EQ(cache.get("ui", 26, &error), own);
  EXPECT_EQ(cache.get("ui", 26.2, &error), own);
  TTF_Font* bigger = cache.get("ui", 40, &error);
  ASSERT_NE(bigger, nullptr) << error;
  EXPECT_NE(bigger, own);
  EXPECT_GT(TTF_FontHeight(bigger), TTF_FontHeight(own));
}

TEST_F(FontCacheTest, ErrorsNameTheProblem) {
  std::string error;
  FontCache cache(test::test_fonts(), locator_);
  EXPECT_EQ(cache.get("nonexistent", 0, &error), nullptr);
  EXPECT_NE(error.find("nonexistent"), std::string::npos) << error;

  FixedFileLocator missing("/no/such/font.ttf");
  FontCache broken(test::test_fonts(), missing);
  // The locator succeeds here and the opening fails, so the message has to carry the path and not
  // just the style.
  EXPECT_EQ(broken.get("ui", 0, &error), nullptr);
  EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos) << error;
}

TEST_F(FontCacheTest, RightToLeftStylesShapeArabic) {
  FontCache cache(test::test_fonts(), locator_);
  std::string error;
  TTF_Font* shaped = cache.get("message", 0, &error);
  ASSERT_NE(shaped, nullptr) << error;  // fails if TTF_SetFontDirection is unsupported

  // The same face opened plainly: left to right, no script, so no joining.
  const std::string file = locator_.locate("Noto Naskh Arabic", "Bold", &error);
  // Width also depends on the size, so the comparison below shows shaping only while this number
  // equals the size of the "message" style.
  FontPtr plain(TTF_OpenFont(file.c_str(), 34));
  ASSERT_TRUE(plain);
  int shaped_w = 0, plain_w = 0, h = 0;
  ASSERT_EQ(TTF_SizeUTF8(shaped, kArabic, &shaped_w, &h), 0);
  ASSERT_EQ(TTF_SizeUTF8(plain.get(), kArabic, &plain_w, &h), 0);
  EXPECT_GT(shaped_w, 0);
  EXPECT_NE(shaped_w, plain_w);
}

}  // namespace
}  // namespace rp
