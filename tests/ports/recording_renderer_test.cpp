/*
 * Checks how RecordingRenderer decides whether a finished frame must be drawn or the one on show
 * can stay. A test makes drawing calls on the front, which records them and at the end of a frame
 * or backdrop calls the hooks that NotingRenderer overrides. Those hooks write one note each, so
 * the list of notes shows what reached the drawing code and in which order. The flags on
 * NotingRenderer play the drawing side's troubles: a lost picture, no room for a backdrop, a frame
 * moved away.
 */
#include "ports/recording_renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace rp {
namespace {

// Notes what the front hands to the drawing code below it.
class NotingRenderer final : public RecordingRenderer {
 public:
  bool save_png(const std::string& /*path*/) override { return false; }

  std::vector<std::string> notes;
  bool lose_picture = false;  // the next frame finds the picture lost
  bool backdrop_room = true;
  bool move_frame = false;  // making room moves the frame on show away

 private:
  // Like a renderer on pixels: a fully transparent sprite leaves no mark.
  bool sprite_leaves_mark(int /*sprite*/, double /*x*/, double /*y*/, double /*w*/, double /*h*/,
                          double alpha) override {
    return alpha > 0;
  }
  bool make_backdrop(int content_height) override {
    notes.push_back("room for " + std::to_string(content_height));
    // Called from inside begin_backdrop(), so the front has no frame on show to compare with when
    // the next one ends.
    if (move_frame) forget_shown();
    return backdrop_room;
  }
  void draw_backdrop_calls(const Backdrop& backdrop) override {
    notes.push_back("backdrop " + std::to_string(backdrop.version) + ": " +
                    std::to_string(backdrop.calls.calls().size()) + " calls");
  }
  // Reading the flag clears it, so one loss forces one drawing and not one for each later frame.
  bool take_picture_lost() override { return std::exchange(lose_picture, false); }
  void draw_frame(const FrameToDraw& frame, const Backdrop& /*backdrop*/) override {
    notes.push_back("frame of " + std::to_string(frame.list.calls().size()) +
                    (frame.last_on_show ? ", last on show" : "") +
                    (frame.picture_lost ? ", picture lost" : ""));
  }
  void keep_frame() override { notes.push_back("kept"); }
};

class Recording : public ::testing::Test {
 protected:
  // One sprite makes a "frame of 2", because begin_frame() records a call of its own; the backdrop
  // makes it 3.
  void frame(double sprite_x, bool with_backdrop = false) {
    r.begin_frame(0x101010);
    if (with_backdrop) r.draw_backdrop(40);
    r.draw_sprite(1, sprite_x, 0, 10, 10, 1);
    r.end_frame();
  }
  // Gives "2 calls", the sprite and the rectangle: unlike begin_frame(), begin_backdrop() adds
  // none to the list.
  void backdrop() {
    ASSERT_TRUE(r.begin_backdrop(2000, 0x202020));
    r.draw_sprite(2, 0, 0, 10, 10, 1);
    r.fill_rect(0, 0, 5, 5, 0xffffff, 1);
    r.end_backdrop();
  }
  // Empties the list as it reads it, so a second check in the same test would see only what came
  // after.
  std::vector<std::string> notes() { return std::exchange(r.notes, {}); }

  NotingRenderer r;
};

TEST_F(Recording, AFrameEqualToTheOneOnShowIsKeptNotDrawn) {
  frame(0);
  frame(0);
  // The sprite has moved from 0 to 5, so the lists differ and the frame is drawn, with the former
  // one passed along as last on show.
  frame(5);
  EXPECT_EQ(notes(), (std::vector<std::string>{"frame of 2", "kept", "frame of 2, last on show"}));
  EXPECT_EQ(r.frames_drawn(), 2);
  EXPECT_EQ(r.frames_kept(), 1);
}

TEST_F(Recording, ALostPictureIsDrawnAgainThoughTheFrameIsEqual) {
  frame(0);
  // The loss is told in two ways: here by a call from outside, further down by the drawing code's
  // own answer to take_picture_lost(). The fourth frame is kept, as neither loss lasts beyond one
  // drawing.
  r.picture_lost();
  frame(0);
  r.lose_picture = true;
  frame(0);
  frame(0);
  EXPECT_EQ(notes(),
            (std::vector<std::string>{"frame of 2", "frame of 2, last on show, picture lost",
                                      "frame of 2, last on show, picture lost", "kept"}));
}

TEST_F(Recording, CallsThatLeaveNoMarkAreNotNoted) {
  frame(0);
  r.begin_frame(0x101010);
  r.draw_sprite(1, 0, 0, 10, 10, 1);
  // Alpha 0 makes sprite_leaves_mark() answer false, so this call stays out of the list and the
  // frame still equals the first one.
  r.draw_sprite(3, 0, 0, 10, 10, 0);
  r.draw_text("", 0, 0, TextStyle{});
  r.end_frame();
  EXPECT_EQ(notes(), (std::vector<std::string>{"frame of 2", "kept"}));
}

TEST_F(Recording, ABackdropIsDrawnWhenItEndsAndEachDrawingOfItIsAnotherPicture) {
  backdrop();
  frame(0, true);
  frame(0, true);
  backdrop();  // the same calls, drawn anew
  // The frame's own calls have not changed; the backdrop's version went from 1 to 2, and that
  // alone makes it a new picture.
  frame(0, true);
  EXPECT_EQ(notes(), (std::vector<std::string>{"room for 2000", "backdrop 1: 2 calls", "frame of 3",
                                               "kept", "room for 2000", "backdrop 2: 2 calls",
                                               "frame of 3, last on show"}));
}

TEST_F(Recording, WithoutRoomForABackdropFramesDoNotShowOne) {
  r.backdrop_room = false;
  r.begin_frame(0x101010);
  EXPECT_FALSE(r.begin_backdrop(2000, 0x202020));
  r.draw_sprite(2, 0, 0, 10, 10, 1);  // the caller draws it live instead
  // Records nothing without a backdrop: the 2 in "frame of 2" are begin_frame() and the live
  // sprite.
  r.draw_backdrop(40);
  r.end_frame();
  EXPECT_EQ(notes(), (std::vector<std::string>{"room for 2000", "frame of 2"}));
}

TEST_F(Recording, AFrameMovedAwayByANewBackdropIsDrawnWhateverItHolds) {
  frame(0);
  // The last frame repeats the first call for call, yet it is drawn, and without "last on show",
  // since forget_shown() ran while room was made.
  r.move_frame = true;
  ASSERT_TRUE(r.begin_backdrop(2000, 0x202020));
  r.end_backdrop();
  frame(0);
  EXPECT_EQ(notes(), (std::vector<std::string>{"frame of 2", "room for 2000", "backdrop 1: 0 calls",
                                               "frame of 2"}));
}

}  // namespace
}  // namespace rp
