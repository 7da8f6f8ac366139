/*
 * Feeds hand-built SDL events through PointerTranslator and checks the pointer events that come
 * out, in design pixels. Small builders make the mouse, finger, window and quit events, and a
 * table of named sequences runs each list through one translator, so that a press, the moves after
 * it and its release share that translator's state. Further tests cover which events ask the
 * program to quit, and a window wider than the design frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/window_input.h"

namespace rp {
namespace {

using Kind = PointerEvent::Kind;

// The window is 450x800: design pixels are window pixels x 1.6.
constexpr int kW = 450;
constexpr int kH = 800;

// The defaults describe a real left-button mouse: `which` 0 differs from SDL_TOUCH_MOUSEID, the id
// SDL gives to mouse events it makes from touches. Tests of that case must pass the id themselves.
SDL_Event mouse_button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT,
                       Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event mouse_motion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// SDL gives finger positions as fractions of the window, so nx and ny run from 0 to 1 and not in
// pixels. The default touch id 7 stands for a real touch device; it only has to differ from
// SDL_MOUSE_TOUCHID, which marks touches made from the mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float nx, float ny, SDL_TouchID touch = 7) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = id;
  e.tfinger.x = nx;
  e.tfinger.y = ny;
  return e;
}

SDL_Event window_event(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

SDL_Event quit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  return e;
}

// Positions are in design pixels, after scaling, while the events of a case are in window pixels
// or fractions.
struct Expected {
  Kind kind;
  double x, y;
};

struct SequenceCase {
  const char* what;
  std::vector<SDL_Event> events;
  std::vector<Expected> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.what; }

class PointerSequences : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(PointerSequences, GiveTheExpectedPointerEvents) {
  const SequenceCase& c = GetParam();
  // One translator for the whole sequence, and a new one for each case, so a press left open in
  // one case cannot change the next.
  PointerTranslator translator;
  std::vector<PointerEvent> got;
  for (const SDL_Event& e : c.events) {
    // Ignored events give no value and leave no gap in `got`. An empty expected list therefore
    // means that every event of the case was ignored.
    if (auto p = translator.translate(e, kW, kH)) got.push_back(*p);
  }
  // Must stop the test on a mismatch, because the loop below indexes `expected` by positions in
  // `got`.
  ASSERT_EQ(got.size(), c.expected.size()) << c.what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].kind, c.expected[i].kind) << c.what << " #" << i;
    // The tolerance leaves room for finger fractions, which are floats: 0.1f is not exactly 0.1.
    EXPECT_NEAR(got[i].x, c.expected[i].x, 1e-3) << c.what << " #" << i;
    EXPECT_NEAR(got[i].y, c.expected[i].y, 1e-3) << c.what << " #" << i;
  }
}

// Mouse positions scale by 1.6, so (100, 200) becomes (160, 320). Finger fractions amount to a
// share of 720x1280: (0.5, 0.25) is window pixel (225, 200) and so (360, 320). In the
// second-finger case, finger 2 is ignored until finger 1 lifts; its next press then counts, at
// (0.25 x 720, 0.25 x 1280) = (180, 320).
INSTANTIATE_TEST_SUITE_P(
    Cases, PointerSequences,
    ::testing::Values(
        SequenceCase{"left click with hover",
                     {mouse_motion(10, 20), mouse_button(SDL_MOUSEBUTTONDOWN, 100, 200),
                      mouse_motion(110, 210), mouse_button(SDL_MOUSEBUTTONUP, 120, 220)},
                     {{Kind::kMove, 16, 32},
                      {Kind::kDown, 160, 320},
                      {Kind::kMove, 176, 336},
                      {Kind::kUp, 192, 352}}},
        SequenceCase{"right button is not the pointer",
                     {mouse_button(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT),
                      mouse_button(SDL_MOUSEBUTTONUP, 1, 1, SDL_BUTTON_RIGHT)},
                     {}},
        SequenceCase{"first finger, normalised coordinates",
                     {finger(SDL_FINGERDOWN, 1, 0.5f, 0.25f),
                      finger(SDL_FINGERMOTION, 1, 0.5f, 0.5f), finger(SDL_FINGERUP, 1, 1.0f, 1.0f)},
                     {{Kind::kDown, 360, 320}, {Kind::kMove, 360, 640}, {Kind::kUp, 720, 1280}}},
        SequenceCase{"second finger is ignored",
                     {finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f),
                      finger(SDL_FINGERMOTION, 2, 0.2f, 0.2f), finger(SDL_FINGERUP, 2, 0.2f, 0.2f),
                      finger(SDL_FINGERUP, 1, 0.5f, 0.5f), finger(SDL_FINGERDOWN, 2, 0.25f, 0.25f)},
                     {{Kind::kDown, 360, 640}, {Kind::kUp, 360, 640}, {Kind::kDown, 180, 320}}},
        SequenceCase{
            "mouse events made up from touches are ignored",
            {finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f),
             mouse_button(SDL_MOUSEBUTTONDOWN, 225, 400, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
             mouse_motion(225, 400, SDL_TOUCH_MOUSEID),
             mouse_button(SDL_MOUSEBUTTONUP, 225, 400, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
             finger(SDL_FINGERUP, 1, 0.5f, 0.5f)},
            {{Kind::kDown, 360, 640}, {Kind::kUp, 360, 640}}},
        SequenceCase{"touches made up from the mouse are ignored",
                     {finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)},
                     {}},
        SequenceCase{
            "a finger while the mouse holds the pointer is ignored",
            {mouse_button(SDL_MOUSEBUTTONDOWN, 0, 0), finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f),
             finger(SDL_FINGERUP, 1, 0.5f, 0.5f), mouse_button(SDL_MOUSEBUTTONUP, 0, 0)},
            {{Kind::kDown, 0, 0}, {Kind::kUp, 0, 0}}},
        SequenceCase{"a stray release is ignored",
                     {mouse_button(SDL_MOUSEBUTTONUP, 5, 5), finger(SDL_FINGERUP, 3, 0.5f, 0.5f)},
                     {}},
        SequenceCase{
            "window events and quit are no pointer events",
            {window_event(SDL_WINDOWEVENT_RESIZED), window_event(SDL_WINDOWEVENT_CLOSE), quit()},
            {}}));

// A window event alone is not enough to quit: the close and resize cases share the type
// SDL_WINDOWEVENT and differ only in the inner event code.
TEST(AsksToQuit, OnlyClosingTheWindowOrQuitting) {
  struct Case {
    const char* what;
    SDL_Event event;
    bool quits;
  };
  const std::vector<Case> cases = {
      {"quit", quit(), true},
      {"window closed", window_event(SDL_WINDOWEVENT_CLOSE), true},
      {"window resized", window_event(SDL_WINDOWEVENT_RESIZED), false},
      {"a press", mouse_button(SDL_MOUSEBUTTONDOWN, 1, 1), false},
  };
  for (const Case& c : cases) EXPECT_EQ(asks_to_quit(c.event), c.quits) << c.what;
}

TEST(PointerTranslator, LetterboxedWindowMapsIntoTheDesignFrame) {
  // 1000x800: the frame is 450 wide, starting 275 pixels in.
  PointerTranslator translator;
  // The height limits the scale: 800 / 1280 = 0.625, and 720 x 0.625 = 450 leaves (1000 - 450) / 2
  // = 275 on each side. The press is 225 pixels into the frame, so x is 225 / 0.625 = 360 and y is
  // 400 / 0.625 = 640.
  const auto down =
      translator.translate(mouse_button(SDL_MOUSEBUTTONDOWN, 275 + 225, 400), 1000, 800);
  ASSERT_TRUE(down.has_value());
  EXPECT_NEAR(down->x, 360, 1e-9);
  EXPECT_NEAR(down->y, 640, 1e-9);
}

}  // namespace
}  // namespace rp
