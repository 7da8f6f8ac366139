#include <gtest/gtest.h>

#include <cstring>

#include "app_world.h"
#include "platform/sdl/sdl_renderer.h"

namespace rp::test {
namespace {

std::unique_ptr<SdlRenderer> headless(const AppWorld& app) {
  std::string error;
  RendererOptions options;
  options.data_dir = app.data_dir();
  auto renderer = make_headless_renderer(app.sprites(), app.fonts(), std::move(options), &error);
  EXPECT_NE(renderer, nullptr) << error;
  return renderer;
}

struct Frame {
  std::vector<unsigned char> pixels;
};

// A mixer whose last started slot moves on one block a frame, so that the
// readout strip shows what plays.
class VoiceMixer : public Mixer {
 public:
  void play(int sound, bool, int) override {
    sound_ = sound;
    frame_ = 0;
  }
  void stop_all() override { sound_ = -1; }
  void set_pitch(int, double) override {}
  void set_gain(int, double, double) override {}
  void play_made(int, MadeLoop, MadeLoop, int) override {}
  void swap_at_cycle(int, MadeLoop) override {}
  std::optional<SlotPosition> position(int sound) override {
    if (sound != sound_) return std::nullopt;
    return SlotPosition{frame_, 200000, 1.0};
  }
  void mix_block() { frame_ = (frame_ + 800) % 200000; }

 private:
  int sound_ = -1;
  std::int64_t frame_ = 0;
};

// Runs the same frames in two worlds, one drawing everything every frame and
// one drawing its steady instances from the backdrop, and compares pixels.
class Backdrop : public ::testing::Test {
 protected:
  std::vector<Frame> run(bool backdrops, const std::string& screen,
                         const std::vector<std::vector<PointerEvent>>& frames) {
    AppWorld app;
    VoiceMixer mixer;
    app.use_mixer(mixer);
    auto renderer = headless(app);
    World& world = app.world();
    world.set_renderer(renderer.get());
    world.set_backdrops(backdrops);
    world.start(screen);
    std::vector<Frame> out;
    for (const auto& events : frames) {
      FrameInput input;
      input.pointer = events;
      renderer->begin_frame(world.layout().background);
      world.run_frame(input);
      renderer->end_frame();
      SurfacePtr shot = renderer->read_frame();
      const auto* bytes = static_cast<const unsigned char*>(shot->pixels);
      out.push_back({{bytes, bytes + static_cast<std::size_t>(shot->pitch) * shot->h}});
      world.finish_frame();
      mixer.mix_block();
    }
    return out;
  }

  void expect_same(const std::string& screen,
                   const std::vector<std::vector<PointerEvent>>& frames) {
    const auto live = run(false, screen, frames);
    const auto kept = run(true, screen, frames);
    ASSERT_EQ(live.size(), kept.size());
    for (std::size_t i = 0; i < live.size(); ++i) {
      EXPECT_TRUE(live[i].pixels == kept[i].pixels) << screen << ": frame " << i + 1 << " differs";
    }
  }

  static PointerEvent at(PointerEvent::Kind kind, double x, double y) { return {kind, x, y}; }
};

TEST_F(Backdrop, ScrollingScreenWithKnobsMarkerAndFadeLooksTheSame) {
  using K = PointerEvent::Kind;
  std::vector<std::vector<PointerEvent>> frames(14);
  frames[1] = {at(K::kDown, 222, 400), at(K::kUp, 222, 400)};  // a pad: marker next frame
  frames[4] = {at(K::kDown, 350, 228)};                        // grab the tempo knob
  frames[5] = {at(K::kMove, 420, 200)};                        // drag: knob and view move
  frames[6] = {at(K::kMove, 300, 100)};
  frames[7] = {at(K::kMove, 200, 600)};
  frames[8] = {at(K::kUp, 200, 600)};
  frames[10] = {at(K::kDown, 640, 256)};  // the stop button lights
  expect_same("room_1_sharqy_1", frames);
}

TEST_F(Backdrop, ReadoutOfAPlayingLoopLooksTheSame) {
  using K = PointerEvent::Kind;
  std::vector<std::vector<PointerEvent>> frames(40);
  frames[1] = {at(K::kDown, 222, 400), at(K::kUp, 222, 400)};  // a loop starts
  frames[30] = {at(K::kDown, 640, 256)};
  frames[31] = {at(K::kUp, 640, 256)};  // and stops
  expect_same("room6_turky", frames);
}

// Frames are drawn over the backdrop's own pixels and what they covered is
// put back: nothing a frame drew may linger once it has gone or moved.
TEST_F(Backdrop, WhatGoesOrMovesLeavesNoTrace) {
  using K = PointerEvent::Kind;
  std::vector<std::vector<PointerEvent>> frames(18);
  frames[1] = {at(K::kDown, 84, 400), at(K::kUp, 84, 400)};  // a loop: its marker
  frames[3] = {at(K::kDown, 640, 256)};                      // stop lights...
  frames[4] = {at(K::kUp, 640, 256)};                        // ...the marker goes
  frames[6] = {at(K::kDown, 153, 1150)};                     // scroll down and back where it was
  frames[7] = {at(K::kMove, 153, 900)};
  frames[8] = {at(K::kMove, 153, 1150)};
  frames[9] = {at(K::kUp, 153, 1150)};
  frames[11] = {at(K::kDown, 350, 228)};  // the tempo knob there and back
  frames[12] = {at(K::kMove, 420, 228)};
  frames[13] = {at(K::kMove, 350, 228)};
  frames[14] = {at(K::kUp, 350, 228)};
  expect_same("room_1_sharqy_1", frames);
}

TEST_F(Backdrop, LandingPageLooksTheSame) {
  using K = PointerEvent::Kind;
  std::vector<std::vector<PointerEvent>> frames(12);
  frames[3] = {at(K::kDown, 120, 1010)};  // the blue button lights
  frames[4] = {at(K::kMove, 360, 1100)};  // slides onto the exit button
  expect_same("first_page", frames);
}

}  // namespace
}  // namespace rp::test
