/*
 * Pins the order in which a World frame runs its handlers, and how timers, depth and destruction
 * fit into it. The tests register noisy types, place them with screen, start the world, run frames
 * and compare what was recorded. on_create runs during start, before frame 1, so a timer set there
 * counts from frame 0.
 */
#include "world_fixture.h"

namespace rp::test {
namespace {

using FrameOrder = WorldFixture;

// Each phase finishes for both instances before the next phase begins. In the drawing a comes
// first because its depth, 5, is the greater.
TEST_F(FrameOrder, TimersThenPointerThenStepThenDrawInDepthOrder) {
  ObjectType& a = noisy("a");
  a.on_create = [this](Instance& self) { world.set_timer(self, 0, 1); };
  noisy("b");
  screen("s", {{"a", 0, 0, 5.0}, {"b", 0, 0, 1.0}});
  world.start("s");
  frame({down(10, 10)});
  const std::vector<std::string> expected = {
      "a.timer0", "a.enter", "b.enter", "a.press", "b.press", "a.any_press", "b.any_press",
      "a.held",   "b.held",  "a.step",  "b.step",  "a.draw",  "b.draw"};
  EXPECT_EQ(journal, expected);
}

// The end of the per-frame handlers sees what every instance's step did.
TEST_F(FrameOrder, EndStepRunsAfterEveryStepAndBeforeAnyDrawing) {
  for (const char* name : {"a", "b"}) {
    // noisy leaves on_end_step unset. `name` is copied as a pointer to a string literal, so it
    // stays valid after the loop ends.
    noisy(name).on_end_step = [this, name](Instance&) {
      journal.push_back(std::string(name) + ".end_step");
    };
  }
  screen("s", {{"a", 0, 0, 5.0}, {"b", 0, 0, 1.0}});
  world.start("s");
  frame();
  const std::vector<std::string> expected = {"a.step",     "b.step", "a.end_step",
                                             "b.end_step", "a.draw", "b.draw"};
  EXPECT_EQ(journal, expected);
}

TEST_F(FrameOrder, SmallerDepthIsDrawnLaterAndTiesKeepCreationOrder) {
  noisy("a");
  noisy("b");
  noisy("c");
  screen("s", {{"a", 0, 0, -5.0}, {"b", 0, 0, 7.0}, {"c", 0, 0, 7.0}});
  world.start("s");
  frame();
  EXPECT_EQ(only(".draw"), (std::vector<std::string>{"b.draw", "c.draw", "a.draw"}));
}

TEST_F(FrameOrder, TimerRunsExactlyNFramesLaterAndOnce) {
  ObjectType& a = noisy("a");
  long fired_in = 0;
  int fired = 0;
  a.on_create = [this](Instance& self) { world.set_timer(self, 3, 5); };
  a.on_timer[3] = [&](Instance&) {
    fired_in = world.frame();
    ++fired;
  };
  screen("s", {{"a", 0, 0}});
  world.start("s");
  // Ten frames go well past the due frame 5, so a timer that repeated would show in `fired`.
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(fired_in, 5);
  EXPECT_EQ(fired, 1);
}

TEST_F(FrameOrder, HandlerThatResetsItsTimerRunsEveryFrame) {
  ObjectType& a = noisy("a");
  std::vector<long> frames;
  a.on_create = [this](Instance& self) { world.set_timer(self, 0, 1); };
  a.on_timer[0] = [&](Instance& self) {
    frames.push_back(world.frame());
    // Set again during frame 1 with a delay of 1, the timer is due in frame 2 and not once more in
    // frame 1.
    world.set_timer(self, 0, 1);
  };
  screen("s", {{"a", 0, 0}});
  world.start("s");
  for (int i = 0; i < 4; ++i) frame();
  EXPECT_EQ(frames, (std::vector<long>{1, 2, 3, 4}));
}

TEST_F(FrameOrder, SettingASlotWithoutHandlerDoesNothing) {
  ObjectType& a = noisy("a");
  // noisy gives a handler to slot 0 only, so slot 7 has none and its due frame stays 0.
  a.on_create = [this](Instance& self) { world.set_timer(self, 7, 1); };
  screen("s", {{"a", 0, 0}});
  world.start("s");
  EXPECT_EQ(world.instances().front()->timer_due[7], 0);
  frame();
  EXPECT_TRUE(only("timer").empty());
}

TEST_F(FrameOrder, DestroyedInstanceRunsNoLaterHandlerOfTheFrame) {
  ObjectType& killer = noisy("killer");
  noisy("victim");
  // killer is placed first at the same depth, so its step runs before victim's turn in the same
  // frame.
  killer.on_step = [this](Instance&) { world.destroy_all("victim"); };
  screen("s", {{"killer", 0, 0}, {"victim", 0, 0}});
  world.start("s");
  frame();
  EXPECT_TRUE(only("victim.step").empty());
  EXPECT_TRUE(only("victim.draw").empty());
  EXPECT_EQ(world.count("victim"), 0);
}

TEST_F(FrameOrder, DrawHandlerReplacesImageButImageStillHits) {
  noisy("drawn");  // has a draw handler and the image "box"
  screen("s", {{"drawn", 0, 0}});
  world.start("s");
  frame({down(50, 50)});
  EXPECT_EQ(only("drawn.press").size(), 1u);
}

}  // namespace
}  // namespace rp::test
