/*
 * Tests how SdlWindowInput joins events handed to it between frames with those still in SDL's
 * queue. Events are pushed to the real queue, some are moved across with take(), and poll() then
 * returns both groups and clears what was waiting. Whether the pointer is held outlasts a poll.
 */
#include "platform/sdl/window_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace rp {
namespace {

using Kind = PointerEvent::Kind;

// SDL's event queue without a display.
class WindowInputTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
  void TearDown() override { SDL_Quit(); }

  // Positions stay 0, as these tests compare the kinds of events and not their places.
  static void push(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&e);
  }
  // What the frame pacer does while it waits: one event off the queue.
  static void take_one(SdlWindowInput& input) {
    SDL_Event e;
    ASSERT_EQ(SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 1);
    input.take(e);
  }
  static std::vector<Kind> kinds(const std::vector<PointerEvent>& events) {
    std::vector<Kind> out;
    for (const PointerEvent& e : events) out.push_back(e.kind);
    return out;
  }
};

TEST_F(WindowInputTest, EventsTakenBetweenFramesComeFirstInTheirOrder) {
  // No window is needed, so a null one is passed.
  SdlWindowInput input(nullptr);
  push(SDL_MOUSEMOTION);
  push(SDL_MOUSEBUTTONDOWN);
  push(SDL_MOUSEMOTION);
  push(SDL_MOUSEBUTTONUP);
  take_one(input);
  take_one(input);
  push(SDL_QUIT);
  // The queue is first in, first out, so this takes the second motion and not the quit. The
  // release and the quit are left for poll() to fetch, after the three events already taken.
  take_one(input);
  const WindowEvents first = input.poll();
  EXPECT_EQ(kinds(first.pointer), (std::vector{Kind::kMove, Kind::kDown, Kind::kMove, Kind::kUp}));
  EXPECT_TRUE(first.quit) << "a quit among them";
  const WindowEvents second = input.poll();
  EXPECT_TRUE(second.pointer.empty());
  EXPECT_FALSE(second.quit) << "told once";
}

// A waiting press and a held pointer are separate states: a click leaves a press waiting though
// the button is already up.
TEST_F(WindowInputTest, APressOrAQuitIsWaitingUntilTheNextPoll) {
  struct Case {
    const char* what;
    std::vector<Uint32> taken;
    bool waiting;
    bool held;
  };
  const std::vector<Case> cases = {
      {"nothing", {}, false, false},
      {"motion only", {SDL_MOUSEMOTION, SDL_MOUSEMOTION}, false, false},
      {"a stray release", {SDL_MOUSEBUTTONUP}, false, false},
      {"a press", {SDL_MOUSEBUTTONDOWN}, true, true},
      {"a press among motion", {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEMOTION}, true, true},
      {"a click", {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}, true, false},
      {"a quit", {SDL_QUIT}, true, false},
  };
  for (const Case& c : cases) {
    SdlWindowInput input(nullptr);
    for (Uint32 type : c.taken) {
      push(type);
      // Taken straight after each push, so the queue holds none of the case's events when poll()
      // runs.
      take_one(input);
    }
    EXPECT_EQ(input.press_waiting(), c.waiting) << c.what;
    EXPECT_EQ(input.pointer_held(), c.held) << c.what;
    input.poll();
    EXPECT_FALSE(input.press_waiting()) << c.what;
    EXPECT_EQ(input.pointer_held(), c.held) << c.what << ": held until released";
  }
}

}  // namespace
}  // namespace rp
