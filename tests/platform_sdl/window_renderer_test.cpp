#include <gtest/gtest.h>

#include <cstring>

#include "platform/sdl/design_frame.h"
#include "platform/sdl/frame_scaler.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/sdl/sdl_window.h"
#include "test_support.h"

namespace rp {
namespace {

using test::pixel;

// The window path, run on SDL's offscreen video driver with the software
// renderer so that it needs no display.
class WindowRenderer : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    red_ = sprites_.add(test::sprite("red_box", "images/red_box.svg", 100, 50));
  }

  std::unique_ptr<SdlRenderer> make(std::string* error) {
    RendererOptions options;
    options.data_dir = test::fixtures_dir();
    WindowOptions window;
    window.renderer = RendererChoice::kSoftware;
    window.vsync = false;
    return make_window_renderer(sprites_, test::test_fonts(), std::move(options), window, error);
  }

  void draw(SdlRenderer& r) {
    r.begin_frame(0x101010);
    r.draw_sprite(red_, 200, 300, 100, 50, 0.75);
    r.fill_rect(0, 0, 720, 10, 0xffffff, 1);
    r.draw_text("42", 360, 600, TextStyle{"ui", 0xffffff, HAlign::kCenter, 0});
    r.end_frame();
  }

  SpriteTable sprites_;
  int red_ = -1;
};

TEST_F(WindowRenderer, ReadsBackTheDesignFrameLikeHeadless) {
  std::string error;
  std::unique_ptr<SdlRenderer> window = make(&error);
  if (!window) GTEST_SKIP() << "no offscreen video driver: " << error;
  ASSERT_NE(window->window(), nullptr);
  draw(*window);
  SurfacePtr shown = window->read_frame();
  ASSERT_TRUE(shown) << window->last_error();
  EXPECT_EQ(shown->w, kDesignWidth);
  EXPECT_EQ(shown->h, kDesignHeight);

  RendererOptions options;
  options.data_dir = test::fixtures_dir();
  std::unique_ptr<SdlRenderer> headless =
      make_headless_renderer(sprites_, test::test_fonts(), std::move(options), &error);
  ASSERT_TRUE(headless) << error;
  draw(*headless);
  SurfacePtr expected = headless->read_frame();
  ASSERT_TRUE(expected);
  for (const auto& [x, y] : {std::pair{250, 325}, std::pair{199, 325}, std::pair{5, 5},
                             std::pair{5, 20}, std::pair{719, 1279}}) {
    EXPECT_EQ(pixel(*shown, x, y), pixel(*expected, x, y)) << x << "," << y;
  }
  window.reset();  // the window renderer shuts down the video subsystem it started
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST_F(WindowRenderer, MapsWindowPixelsIntoTheDesignFrame) {
  std::string error;
  std::unique_ptr<SdlRenderer> window = make(&error);
  if (!window) GTEST_SKIP() << "no offscreen video driver: " << error;
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window->window(), &w, &h);
  ASSERT_EQ(w, 450);
  ASSERT_EQ(h, 800);
  // As the window's input maps them.
  const auto to_design_frame = [&window](double x, double y) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window->window(), &width, &height);
    return to_design(fit_design_frame(width, height), x, y);
  };
  const DesignPoint p = to_design_frame(225, 400);
  EXPECT_NEAR(p.x, 360, 1e-9);
  EXPECT_NEAR(p.y, 640, 1e-9);
  SDL_SetWindowSize(window->window(), 1000, 800);
  const DesignPoint q = to_design_frame(275, 800);
  EXPECT_NEAR(q.x, 0, 1e-9);
  EXPECT_NEAR(q.y, 1280, 1e-9);
  draw(*window);  // letterboxing into the wider window must not fail
  EXPECT_TRUE(window->last_error().empty()) << window->last_error();
}

// Events after which the window no longer shows the last picture make the
// next frame draw and present even when it is unchanged.
TEST_F(WindowRenderer, RedrawsAnUnchangedFrameAfterTheWindowLostItsPicture) {
  std::string error;
  std::unique_ptr<SdlRenderer> window = make(&error);
  if (!window) GTEST_SKIP() << "no offscreen video driver: " << error;
  draw(*window);
  draw(*window);
  EXPECT_EQ(window->frames_drawn(), 1);
  EXPECT_EQ(window->frames_kept(), 1);
  long drawn = 1;
  for (const Uint8 kind : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED,
                           SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_SHOWN}) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    event.window.windowID = SDL_GetWindowID(window->window());
    SDL_PushEvent(&event);
    draw(*window);
    EXPECT_EQ(window->frames_drawn(), ++drawn) << int{kind};
    draw(*window);
    EXPECT_EQ(window->frames_drawn(), drawn) << int{kind};
  }
  SDL_Event other{};
  other.type = SDL_WINDOWEVENT;
  other.window.event = SDL_WINDOWEVENT_EXPOSED;
  other.window.windowID = SDL_GetWindowID(window->window()) + 1;  // someone else's window
  SDL_PushEvent(&other);
  draw(*window);
  EXPECT_EQ(window->frames_drawn(), drawn);
  SDL_Event reset{};
  reset.type = SDL_RENDER_TARGETS_RESET;
  SDL_PushEvent(&reset);
  draw(*window);
  EXPECT_EQ(window->frames_drawn(), drawn + 1);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// Rows of the window's 450x800 picture that differ from the frame read back
// and scaled whole; colours only (a window pixel's top byte is unused).
std::vector<int> rows_off_the_exact_picture(SdlRenderer& window) {
  SurfacePtr frame = window.read_frame();
  SDL_Surface* shown = SDL_GetWindowSurface(window.window());
  if (!frame || shown == nullptr || shown->w != 450 || shown->h != 800) return {-1};
  std::vector<std::uint32_t> exact(450 * 800);
  FrameScaler scaler(ScaleAxis(1.6, kDesignWidth, 450), ScaleAxis(1.6, kDesignHeight, 800));
  scaler.scale(
      PixelView{static_cast<std::uint32_t*>(frame->pixels), frame->pitch, frame->w, frame->h},
      PixelView{exact.data(), 450 * 4, 450, 800}, PixelArea{0, 0, 450, 800});
  std::vector<int> off;
  for (int y = 0; y < 800; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const Uint8*>(shown->pixels) + static_cast<std::ptrdiff_t>(y) * shown->pitch);
    for (int x = 0; x < 450; ++x) {
      if ((row[x] & 0xffffffU) != (exact[static_cast<std::size_t>(y) * 450 + x] & 0xffffffU)) {
        off.push_back(y);
        break;
      }
    }
  }
  return off;
}

// The window redoes only what a frame changed, and scrolls from a backdrop
// scaled once. Its picture is the frame scaled whole, exactly, unless the
// backdrop scrolled by part of a window row; then only the scrolled rows
// may differ, until the picture is still again.
TEST_F(WindowRenderer, ShowsTheFrameScaledWholeWhateverChangedSinceTheLast) {
  std::string error;
  std::unique_ptr<SdlRenderer> window = make(&error);
  if (!window) GTEST_SKIP() << "no offscreen video driver: " << error;
  ASSERT_TRUE(window->begin_backdrop(3000, 0x203040));
  for (int y = 0; y < 3000; y += 90) {
    window->draw_sprite(red_, (y * 7) % 600, y, 100, 50, 1);
    window->fill_rect(0, y + 60, 720, 3, 0xe0e0e0, 1);
  }
  window->end_backdrop();
  const auto frame = [&](int top, double item_x) {
    window->begin_frame(0x101010);
    window->draw_backdrop(top);
    window->draw_sprite(red_, item_x, 400, 100, 50, 0.75);
    // A bar that stays put over the scrolling backdrop, with words on it.
    window->fill_rect(0, 1170, 720, 110, 0x334455, 1);
    window->draw_text("42", 360, 1200, TextStyle{"ui", 0xffffff, HAlign::kCenter, 0});
    window->end_frame();
  };
  struct Step {
    const char* what;
    int top;
    double item_x;
    bool exact;
  };
  const Step steps[] = {
      {"the first frame", 0, 100, true},
      {"an item moved", 0, 140, true},
      {"the same frame again", 0, 140, true},
      {"scrolled by whole window rows", 8, 140, true},
      {"scrolled again with the item moved", 64, 180, true},
      {"scrolled by part of a window row", 69, 180, false},
      {"still again", 69, 180, true},
      {"the item moved with the backdrop still", 69, 220, true},
      {"scrolled back to the top", 0, 100, false},
      {"still at the top", 0, 100, true},
  };
  for (const Step& step : steps) {
    frame(step.top, step.item_x);
    ASSERT_TRUE(window->last_error().empty()) << window->last_error();
    const std::vector<int> off = rows_off_the_exact_picture(*window);
    if (step.exact) {
      EXPECT_TRUE(off.empty()) << step.what << ": " << off.size() << " rows off, the first "
                               << off.front();
    } else {
      // The bar's own rows are untouched by the scroll.
      for (const int y : off) EXPECT_LT(y, 1170 / 1.6) << step.what;
    }
  }
}

// A window that lost its picture gets all of it back, not only what changed.
TEST_F(WindowRenderer, AnExposedWindowIsShownWhole) {
  std::string error;
  std::unique_ptr<SdlRenderer> window = make(&error);
  if (!window) GTEST_SKIP() << "no offscreen video driver: " << error;
  ASSERT_TRUE(window->begin_backdrop(2000, 0x203040));
  window->fill_rect(0, 500, 720, 40, 0xe0e0e0, 1);
  window->end_backdrop();
  const auto frame = [&] {
    window->begin_frame(0x101010);
    window->draw_backdrop(0);
    window->draw_sprite(red_, 200, 300, 100, 50, 0.75);
    window->end_frame();
  };
  frame();
  ASSERT_TRUE(rows_off_the_exact_picture(*window).empty());
  SDL_Surface* shown = SDL_GetWindowSurface(window->window());
  ASSERT_NE(shown, nullptr);
  SDL_FillRect(shown, nullptr, SDL_MapRGB(shown->format, 255, 0, 255));  // what was lost
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_EXPOSED;
  event.window.windowID = SDL_GetWindowID(window->window());
  SDL_PushEvent(&event);
  frame();
  EXPECT_TRUE(rows_off_the_exact_picture(*window).empty());
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

}  // namespace
}  // namespace rp
