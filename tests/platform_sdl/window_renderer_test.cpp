#include <gtest/gtest.h>

#include <cstring>

#include "platform/sdl/sdl_renderer.h"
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
  const DesignPoint p = window->window_to_design(225, 400);
  EXPECT_NEAR(p.x, 360, 1e-9);
  EXPECT_NEAR(p.y, 640, 1e-9);
  SDL_SetWindowSize(window->window(), 1000, 800);
  const DesignPoint q = window->window_to_design(275, 800);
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

}  // namespace
}  // namespace rp
