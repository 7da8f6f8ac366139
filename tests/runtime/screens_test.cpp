/*
 * Checks that goto_screen only requests a change, which finish_frame carries out once the frame
 * has been drawn. Pressing the go box on the first screen asks for the second, whose instances are
 * created at that point and take part from the next frame.
 */
#include "world_fixture.h"

namespace rp::test {
namespace {

class Screens : public WorldFixture {
 protected:
  void SetUp() override {
    // The pointer is used again after another type is added, so it relies on the registry keeping
    // its types in place.
    go = &noisy("go");
    go->on_press = [this](Instance&) {
      world.goto_screen("second");
      journal.push_back("go.after_goto");
    };
    ObjectType& arrive = noisy("arrive");
    arrive.on_create = [this](Instance&) {
      journal.push_back("arrive.create@" + std::to_string(world.frame()));
    };
    screen("first", {{"go", 0, 0}});
    screen("second", {{"arrive", 0, 0}});
    world.start("first");
  }

  ObjectType* go = nullptr;
};

TEST_F(Screens, ChangeTakesEffectAfterTheFrameIsDrawn) {
  FrameInput input;
  input.pointer = {down(10, 10)};
  // Runs the two halves of a frame separately, to look at the world before the change is carried
  // out.
  world.run_frame(input);
  EXPECT_EQ(world.screen(), "first");
  EXPECT_EQ(only("go.draw").size(), 1u);
  EXPECT_EQ(only("go.after_goto").size(), 1u);
  EXPECT_TRUE(only("arrive").empty());
  world.finish_frame();
  EXPECT_EQ(world.screen(), "second");
  EXPECT_EQ(only("arrive.create"), (std::vector<std::string>{"arrive.create@1"}));
  EXPECT_EQ(world.count("go"), 0);
}

TEST_F(Screens, NewScreenInstancesRunFromTheNextFrame) {
  frame({down(10, 10)});
  journal.clear();
  frame();
  EXPECT_EQ(only("arrive.step").size(), 1u);
  EXPECT_EQ(world.frame(), 2);
}

TEST_F(Screens, UnknownScreenChangesNothing) {
  go->on_press = [this](Instance&) { world.goto_screen("nowhere"); };
  frame({down(10, 10)});
  EXPECT_EQ(world.screen(), "first");
}

}  // namespace
}  // namespace rp::test
