/*
 * Checks a modal message dialog that closes by a press and release on its control or by a call to
 * close(). While shown it takes every pointer event, and each closing is kept until take_closed()
 * reads it, once. The tests drive it directly, with no frame loop, and look at its state, its
 * wrapped lines and what a fake renderer was asked to draw. Text width comes from a measuring
 * function passed in, so line breaks do not depend on a real font; the last two tests leave it
 * out.
 */
#include "overlays/dialog/in_app_dialog.h"

#include <gtest/gtest.h>

#include "overlay_fakes.h"

namespace rp::test {
namespace {

constexpr const char* kMessage = "التطبيق قيد التحديث, حاول في وقت اخر";
constexpr double kOkX = 360;  // centre of the close control
constexpr double kOkY = 760;

PointerEvent down(double x, double y) { return {PointerEvent::Kind::kDown, x, y}; }
PointerEvent move(double x, double y) { return {PointerEvent::Kind::kMove, x, y}; }
PointerEvent up(double x, double y) { return {PointerEvent::Kind::kUp, x, y}; }

// Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are skipped,
// so a two-byte Arabic letter adds 10, not 20. The style is ignored, so a smaller text size makes
// no line narrower.
double ten_per_character(std::string_view utf8, const TextStyle&) {
  double width = 0;
  for (const char ch : utf8) {
    if ((static_cast<unsigned char>(ch) & 0xc0) != 0x80) width += 10;
  }
  return width;
}

class DialogTest : public ::testing::Test {
 protected:
  // Must stay declared before the dialog, since members are initialised in this order and the
  // dialog's constructor takes the table.
  SpriteTable sprites = overlay_sprites();
  InAppDialog dialog{sprites, ten_per_character};
};

TEST_F(DialogTest, HiddenItTakesNothingAndDrawsNothing) {
  EXPECT_FALSE(dialog.modal());
  EXPECT_FALSE(dialog.handle_pointer(down(kOkX, kOkY)));
  EXPECT_FALSE(dialog.handle_pointer(up(kOkX, kOkY)));
  FakeRenderer renderer;
  dialog.draw(renderer);
  EXPECT_TRUE(renderer.sprites.empty());
  EXPECT_TRUE(renderer.texts.empty());
  EXPECT_TRUE(renderer.rects.empty());
  EXPECT_FALSE(dialog.take_closed());
}

TEST_F(DialogTest, ShownItIsModalAndTakesEveryPointerEvent) {
  dialog.show(kMessage);
  EXPECT_TRUE(dialog.modal());
  // Two whole gestures, neither with an end on the control, plus a move to a point off the screen:
  // a modal dialog lets none of them through to the app.
  for (const PointerEvent& e : {down(0, 0), move(719, 1279), up(360, 1250), down(kOkX, 400),
                                move(-10, 5000), up(100, 100)}) {
    EXPECT_TRUE(dialog.handle_pointer(e)) << e.x << "," << e.y;
  }
  EXPECT_TRUE(dialog.showing()) << "no gesture ended on the control";
  EXPECT_FALSE(dialog.take_closed());
}

// One press and one release; the dialog closes only if both are on the control.
struct Gesture {
  const char* name;
  PointerEvent press;
  PointerEvent release;
  bool closes;
};

class DialogGestures : public DialogTest, public ::testing::WithParamInterface<Gesture> {};

TEST_P(DialogGestures, PressAndReleaseOnTheControlClose) {
  const Gesture& g = GetParam();
  dialog.show(kMessage);
  EXPECT_TRUE(dialog.handle_pointer(g.press));
  // This point is above the control, so the closing cases also show that leaving the control
  // between press and release does not spoil the gesture.
  EXPECT_TRUE(dialog.handle_pointer(move(360, 640)));
  EXPECT_TRUE(dialog.handle_pointer(g.release));
  EXPECT_EQ(dialog.showing(), !g.closes);
  EXPECT_EQ(dialog.modal(), !g.closes);
  EXPECT_EQ(dialog.take_closed(), g.closes);
  EXPECT_FALSE(dialog.take_closed()) << "once only";
}

// The edge case presses near one corner and releases near the opposite one: 251 to 469 and 725 to
// 795 are centred on (360, 760). The points at x 240 and y 800 lie just outside.
INSTANTIATE_TEST_SUITE_P(
    Gestures, DialogGestures,
    ::testing::Values(Gesture{"on_control", down(kOkX, kOkY), up(kOkX, kOkY), true},
                      Gesture{"control_edges", down(251, 725), up(469, 795), true},
                      Gesture{"released_off", down(kOkX, kOkY), up(kOkX, 600), false},
                      Gesture{"pressed_off", down(kOkX, 600), up(kOkX, kOkY), false},
                      Gesture{"beside", down(240, kOkY), up(240, kOkY), false},
                      Gesture{"below", down(kOkX, 800), up(kOkX, 800), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogTest, CloseFromTheHarnessClosesOnlyAShownDialog) {
  // Closing a hidden dialog must leave nothing to report, or the app would be told of a closing
  // for a message it never showed.
  dialog.close();
  EXPECT_FALSE(dialog.take_closed()) << "nothing was shown";
  dialog.show(kMessage);
  dialog.close();
  EXPECT_FALSE(dialog.showing());
  EXPECT_FALSE(dialog.modal());
  // The closing above has not been read yet; this second call must not add another to it.
  dialog.close();
  EXPECT_TRUE(dialog.take_closed());
  EXPECT_FALSE(dialog.take_closed());
  EXPECT_FALSE(dialog.handle_pointer(down(kOkX, kOkY)));
}

TEST_F(DialogTest, AGestureBegunWhileShownEndsOnTheDialog) {
  dialog.show(kMessage);
  EXPECT_TRUE(dialog.handle_pointer(down(kOkX, kOkY)));
  dialog.close();
  // The dialog is already hidden, but it took the press, so it takes the release as well and the
  // app gets no release without a press. The release is on the control and still must not count as
  // a second closing.
  EXPECT_TRUE(dialog.handle_pointer(up(kOkX, kOkY)));
  EXPECT_TRUE(dialog.take_closed());
  EXPECT_FALSE(dialog.take_closed()) << "one closing, one report";
  // With that gesture over, the next press goes through to the app.
  EXPECT_FALSE(dialog.handle_pointer(down(kOkX, kOkY)));
}

TEST_F(DialogTest, ACancelledPressOnTheControlDoesNotClose) {
  dialog.show(kMessage);
  EXPECT_TRUE(dialog.handle_pointer(down(kOkX, kOkY)));
  EXPECT_TRUE(dialog.handle_pointer({PointerEvent::Kind::kCancel, kOkX, kOkY}));
  // Still taken because the dialog is modal, but the cancel has dropped the press, so a release on
  // the control alone does not close.
  EXPECT_TRUE(dialog.handle_pointer(up(kOkX, kOkY)));
  EXPECT_TRUE(dialog.showing());
  EXPECT_FALSE(dialog.take_closed());
}

TEST_F(DialogTest, ShowsAgainAfterClosing) {
  dialog.show("first");
  dialog.close();
  // Reads the first closing, so that the check after the second show can find only a new one.
  ASSERT_TRUE(dialog.take_closed());
  dialog.show("second");
  EXPECT_TRUE(dialog.modal());
  EXPECT_FALSE(dialog.take_closed());
  EXPECT_EQ(dialog.lines(), std::vector<std::string>{"second"});
}

TEST_F(DialogTest, ASecondShowReplacesTheText) {
  dialog.show("first");
  // Shown again without a close between: the first message is replaced, not queued, and its
  // replacement is not reported as a closing.
  dialog.show("second");
  FakeRenderer renderer;
  dialog.draw(renderer);
  EXPECT_FALSE(renderer.drew_text("first"));
  EXPECT_TRUE(renderer.drew_text("second"));
  dialog.close();
  EXPECT_TRUE(dialog.take_closed());
  EXPECT_FALSE(dialog.take_closed()) << "one dialog, one closing";
}

TEST_F(DialogTest, DrawsThePanelCentredWithWhiteMessageTextAboveTheControl) {
  dialog.show(kMessage);
  FakeRenderer renderer;
  dialog.draw(renderer);
  const auto* panel = renderer.find_sprite(sprites.find("dialog_panel"));
  ASSERT_NE(panel, nullptr);
  // Centre and size together put the panel at x 50 to 670 and y 460 to 820.
  EXPECT_EQ(panel->x + panel->w / 2, 360);
  EXPECT_EQ(panel->y + panel->h / 2, 640);
  EXPECT_EQ(panel->w, 620);
  EXPECT_EQ(panel->h, 360);
  const auto* control = renderer.find_sprite(sprites.find("dialog_close"));
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->x + control->w / 2, kOkX);
  EXPECT_EQ(control->y + control->h / 2, kOkY);
  EXPECT_LE(control->y + control->h, panel->y + panel->h);
  // Without this the loop below would pass with no text drawn at all.
  ASSERT_FALSE(renderer.texts.empty());
  for (const auto& text : renderer.texts) {
    EXPECT_EQ(text.style.font, "message");
    EXPECT_EQ(text.style.colour, 0xffffffu);
    EXPECT_EQ(text.style.align, HAlign::kCenter);
    EXPECT_EQ(text.x, 360);
    EXPECT_GT(text.y, panel->y);
    // The position plus the text size stands for the bottom of a line, which must end before the
    // control begins.
    EXPECT_LT(text.y + text.style.size, control->y) << "above the control";
  }
}

TEST_F(DialogTest, WrapsTextWiderThanThePanelFirstWordsFirst) {
  // 36 characters at ten pixels fit; twice the message does not.
  const std::string twice = std::string(kMessage) + " " + kMessage;
  // Two messages of 36 characters and a space make 73 characters, 730 pixels against a panel 620
  // wide.
  dialog.show(twice);
  FakeRenderer renderer;
  dialog.draw(renderer);
  ASSERT_EQ(renderer.texts.size(), 2u);
  // rfind with position 0 can match only at the start, so this asks whether the line begins with
  // these words.
  EXPECT_EQ(renderer.texts[0].utf8.rfind("التطبيق قيد", 0), 0u) << "the first words on top";
  EXPECT_LT(renderer.texts[0].y, renderer.texts[1].y);
  // Joining the lines with one space gives back the whole text: a break replaces a space and loses
  // no word.
  EXPECT_EQ(renderer.texts[0].utf8 + " " + renderer.texts[1].utf8, twice);
  for (const auto& text : renderer.texts) {
    EXPECT_LE(ten_per_character(text.utf8, text.style), 620);
  }
}

TEST(InAppDialog, ShrinksTextThatWouldOverflowThePanel) {
  SpriteTable sprites = overlay_sprites();
  // Half the text size a character: smaller text, more words a line.
  InAppDialog dialog(sprites, [](std::string_view utf8, const TextStyle& style) {
    // The division by 10 turns the width back into a character count, so at size 30 each character
    // would be 15 pixels wide.
    return ten_per_character(utf8, style) / 10 * style.size / 2;
  });
  std::string many;
  // About 180 characters in all, enough to need a size below the first in kTextSizes.
  for (int i = 0; i < 12; ++i) many += "word" + std::to_string(i) + " and more ";
  dialog.show(many);
  EXPECT_LT(dialog.text_style().size, InAppDialog::kTextSizes[0]);
  FakeRenderer renderer;
  dialog.draw(renderer);
  const auto* control = renderer.find_sprite(sprites.find("dialog_close"));
  ASSERT_NE(control, nullptr);
  ASSERT_GT(renderer.texts.size(), 1u);
  const auto& last = renderer.texts.back();
  EXPECT_LT(last.y + last.style.size, control->y) << "all of it above the control";
}

TEST(InAppDialog, WithoutAMeasureTheArabicMessageTakesOneLine) {
  SpriteTable sprites = overlay_sprites();
  InAppDialog dialog(sprites);
  dialog.show(kMessage);
  // The message has 36 characters but 65 bytes in UTF-8, so a width estimated from bytes would
  // come out far too large and could break the line.
  EXPECT_EQ(dialog.lines(), std::vector<std::string>{kMessage});
}

TEST(InAppDialog, WithoutAMeasureTheArabicMessageStillWrapsInsideThePanel) {
  SpriteTable sprites = overlay_sprites();
  InAppDialog dialog(sprites);
  // Three copies and two spaces make 110 characters, so the built-in estimate must not be so low
  // that nothing wraps.
  dialog.show(std::string(kMessage) + " " + kMessage + " " + kMessage);
  EXPECT_GT(dialog.lines().size(), 1u);
  EXPECT_EQ(dialog.lines().front().rfind("التطبيق", 0), 0u);
}

}  // namespace
}  // namespace rp::test
