/*
 * Drives a world with three placed types through frames of pointer events and taps, then reads the
 * journal of handler calls to see which ran and in what order. The points used matter: (75, 75)
 * hits both overlapping instances, (20, 20) only "low", (520, 520) only "away", and (300, 300)
 * none.
 */
#include "world_fixture.h"

namespace rp::test {
namespace {

class Pointer : public WorldFixture {
 protected:
  void SetUp() override {
    noisy("low");
    noisy("high");
    away = &noisy("away");
    // "low" and "high" overlap at (50..100, 50..100); "away" stands apart.
    screen("s", {{"low", 0, 0, 10.0}, {"high", 50, 50, 0.0}, {"away", 500, 500}});
    world.start("s");
  }

  // Kept so that a test can replace the type's step handler after the world has started.
  ObjectType* away = nullptr;
};

TEST_F(Pointer, EveryInstanceUnderThePointerGetsThePress) {
  frame({down(75, 75)});
  EXPECT_EQ(only(".press"), (std::vector<std::string>{"low.press", "high.press"}));
}

TEST_F(Pointer, ReleaseFiresOverTheInstanceWhereverThePressBegan) {
  frame({down(520, 520)});
  // The move is needed because the press began on "away"; the release then goes to "low", which
  // never saw a press.
  frame({move(20, 20)});
  frame({up(20, 20)});
  EXPECT_EQ(only(".release"), (std::vector<std::string>{"low.release"}));
  EXPECT_EQ(only(".press"), (std::vector<std::string>{"away.press"}));
}

TEST_F(Pointer, PressReleasedElsewhereReleasesNothingThere) {
  frame({down(20, 20)});
  frame({up(300, 300)});
  EXPECT_TRUE(only(".release").empty());
}

TEST_F(Pointer, EnterAndLeaveWithTheButtonUpOrDown) {
  frame({move(20, 20)});
  frame({move(300, 300)});
  // Both events fall in one frame: the button goes down over nothing, then the pointer enters
  // "low" while it is held.
  frame({down(300, 300), move(20, 20)});
  frame({move(300, 300)});
  EXPECT_EQ(only("low.enter").size(), 2u);
  EXPECT_EQ(only("low.leave").size(), 2u);
}

TEST_F(Pointer, HeldAnywhereRunsWhileDownButNotInTheReleaseFrame) {
  frame({down(300, 300)});  // 1: went down
  frame();                  // 2: held
  frame({up(300, 300)});    // 3: released
  frame();                  // 4: idle
  // Held runs in frames 1 and 2 only, although the pointer is never over "away".
  EXPECT_EQ(only("away.held").size(), 2u);
  EXPECT_EQ(only("away.any_press").size(), 1u);
}

TEST_F(Pointer, ReleaseFrameCountsAsHeldForPerFrameTests) {
  std::vector<bool> seen;
  // The step handler samples the button once per frame. Unlike the held handler, it still sees
  // true in the third frame, where the button comes up.
  away->on_step = [&](Instance&) { seen.push_back(world.button_held_or_released()); };
  frame({down(300, 300)});
  frame();
  frame({up(300, 300)});
  frame();
  EXPECT_EQ(seen, (std::vector<bool>{true, true, true, false}));
}

TEST_F(Pointer, CancelDropsTheButtonWithoutARelease) {
  frame({down(20, 20)});
  // The button was pressed over "low", so an ordinary release there would have been logged.
  frame({{PointerEvent::Kind::kCancel, 0, 0}});
  EXPECT_FALSE(world.pointer().held);
  EXPECT_TRUE(only(".release").empty());
}

TEST_F(Pointer, ScrolledViewShiftsTheContentPosition) {
  layouts["s"].height = 3000;
  world.set_view_y(450);
  // The view offset is added to the pointer: 70 + 450 = 520, which lies on "away".
  frame({down(520, 70)});  // content y 520
  EXPECT_EQ(only(".press"), (std::vector<std::string>{"away.press"}));
  EXPECT_DOUBLE_EQ(world.pointer_y(), 520);
}

// Taps from outside the screen (a lock screen's buttons) name a type, not a
// place.
class Taps : public Pointer {
 protected:
  // Runs one whole frame with no pointer events, so whatever the journal gains comes from the taps
  // or the frame itself.
  void tap(std::vector<std::string> types) {
    FrameInput input;
    input.taps = std::move(types);
    world.run_frame(input);
    world.finish_frame();
  }
};

TEST_F(Taps, PressAndReleaseTheFirstInstanceOfTheTypeWhereverThePointerIs) {
  frame({move(20, 20)});
  journal.clear();
  tap({"away"});
  // Press and release both run within the single frame, ahead of its step and draw.
  EXPECT_EQ(only("away."),
            (std::vector<std::string>{"away.press", "away.release", "away.step", "away.draw"}));
  EXPECT_TRUE(only("low.press").empty());
  EXPECT_TRUE(only("any_press").empty());
  EXPECT_FALSE(world.pointer().held);
}

TEST_F(Taps, OfATypeNotOnTheScreenDoNothing) {
  tap({"nowhere"});
  EXPECT_TRUE(only(".press").empty());
  EXPECT_TRUE(only(".release").empty());
}

TEST_F(Taps, ComeInTheirOrderAfterThePointer) {
  frame();
  journal.clear();
  FrameInput input;
  input.pointer = {down(20, 20)};
  input.taps = {"high", "away"};
  world.run_frame(input);
  // The pointer's press and every any_press come first, then the taps in the order given. The taps
  // add no any_press of their own.
  EXPECT_EQ(only("press"),
            (std::vector<std::string>{"low.press", "low.any_press", "high.any_press",
                                      "away.any_press", "high.press", "away.press"}));
}

}  // namespace
}  // namespace rp::test
