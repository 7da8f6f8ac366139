/*
 * Checks how lists of recorded drawing calls are compared. `record` builds one standard scene with
 * a single change applied, and the tables of cases set the changed list against the unchanged one:
 * for equality, and for how many calls the two share at the start and at the end. The last tests
 * build their lists directly, to check how shared calls are counted and that words and style come
 * back from a text call as given.
 */
#include "ports/draw_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace rp {
namespace {

const TextStyle kUi{"ui", 0xffffff, HAlign::kCenter, 0};

// The frame every case starts from: a background, the backdrop, a sprite,
// words and a fill. Each case changes one thing of it.
struct Scene {
  std::uint32_t background = 0x141a2b;
  double view_y = 120;
  std::uint64_t backdrop_version = 3;
  double sprite_alpha = 1;
  // When set, a text call takes the sprite's place, so the number of calls stays the same while
  // the words after it are no longer the first in the list.
  std::optional<std::string> words_instead_of_sprite;
  std::string words = "42";
  std::string font = "ui";
  bool words_before_sprite = false;
  bool calls_over_backdrop = true;
  std::function<void(DrawList&)> cleared_before;  // recorded, then cleared
  std::function<void(DrawList&)> after;           // more calls at the end
};

using Change = std::function<void(Scene&)>;

DrawList record(const Change& change) {
  Scene scene;
  // An empty change leaves the scene as it is, which gives the reference list.
  if (change) change(scene);
  DrawList list;
  if (scene.cleared_before) {
    scene.cleared_before(list);
    // What was recorded before must leave no trace; otherwise the list would differ from one
    // recorded afresh.
    list.clear();
  }
  list.background(scene.background);
  list.backdrop(scene.view_y, scene.backdrop_version);
  // Leaves a list of just two calls, the background and the backdrop.
  if (!scene.calls_over_backdrop) return list;
  const TextStyle style{scene.font, 0xffffff, HAlign::kCenter, 0};
  // The words are drawn either here or after the sprite, not both, so swapping them changes the
  // order but not the set of calls.
  if (scene.words_before_sprite) list.text(scene.words, 360, 600, style);
  if (scene.words_instead_of_sprite) {
    list.text(*scene.words_instead_of_sprite, 1, 1, kUi);
  } else {
    list.sprite(4, 10, 20, 100, 50, scene.sprite_alpha);
  }
  if (!scene.words_before_sprite) list.text(scene.words, 360, 600, style);
  list.fill(0, 0, 720, 10, 0xffffff, 0.5);
  if (scene.after) scene.after(list);
  return list;
}

struct Comparison {
  const char* name;
  Change change;
  bool equal;
};

class DrawListComparison : public ::testing::TestWithParam<Comparison> {};

TEST_P(DrawListComparison, IsEqualExactlyWhenThePictureIsTheSame) {
  EXPECT_EQ(record(nullptr) == record(GetParam().change), GetParam().equal);
}

// "43" and "ux" are as long as the "42" and "ui" they replace, so a comparison of lengths alone
// would miss them. The backdrop's version counts by itself: with the view unmoved, a new version
// still means another picture.
INSTANTIATE_TEST_SUITE_P(
    Lists, DrawListComparison,
    ::testing::Values(
        Comparison{"SameCalls", nullptr, true},
        Comparison{
            "RecordedAgainAfterClear",
            [](Scene& s) { s.cleared_before = [](DrawList& l) { l.sprite(9, 0, 0, 1, 1, 1); }; },
            true},
        Comparison{"OtherBackground", [](Scene& s) { s.background = 0x000000; }, false},
        Comparison{"BackdropScrolled", [](Scene& s) { s.view_y = 121; }, false},
        Comparison{"BackdropDrawnAnew", [](Scene& s) { s.backdrop_version = 4; }, false},
        Comparison{"SpriteFainter", [](Scene& s) { s.sprite_alpha = 0.9; }, false},
        Comparison{"OtherWordsOfTheSameLength", [](Scene& s) { s.words = "43"; }, false},
        Comparison{"OtherFont", [](Scene& s) { s.font = "ux"; }, false},
        Comparison{"SameOrderSwapped", [](Scene& s) { s.words_before_sprite = true; }, false},
        Comparison{
            "OneCallMore",
            [](Scene& s) { s.after = [](DrawList& l) { l.fill(0, 0, 720, 10, 0xffffff, 0.5); }; },
            false}),
    [](const ::testing::TestParamInfo<Comparison>& info) { return std::string(info.param.name); });

struct Sharing {
  const char* name;
  Change change;
  // `head` is the number of calls alike from the start, `tail` the number alike from the end.
  std::size_t head;
  std::size_t tail;
};

class DrawListSharing : public ::testing::TestWithParam<Sharing> {};

// From the third call on (after the background and the backdrop).
TEST_P(DrawListSharing, CountsTheCallsAlikeAtTheStartAndTheEnd) {
  // The 2 leaves out the background and the backdrop, so a backdrop that scrolled does not spoil
  // the match of the three calls over it.
  const DrawList::Shared shared = record(nullptr).shared_with(record(GetParam().change), 2);
  EXPECT_EQ(shared.head, GetParam().head);
  EXPECT_EQ(shared.tail, GetParam().tail);
}

// The calls compared are sprite, words and fill. The head is counted first and the tail gets only
// what is left, so equal lists give 3 and 0, not 3 and 3. Changed words leave the sprite as head
// and the fill as tail. With "first" in the sprite's place the head is 0, yet words and fill still
// match, although other words now come before them.
INSTANTIATE_TEST_SUITE_P(
    Lists, DrawListSharing,
    ::testing::Values(
        Sharing{"SameCalls", nullptr, 3, 0},
        Sharing{"BackdropScrolledOnly", [](Scene& s) { s.view_y = 200; }, 3, 0},
        Sharing{"MiddleCallChanged", [](Scene& s) { s.words = "43"; }, 1, 1},
        Sharing{"SameWordsKeptElsewhereInTheList",
                [](Scene& s) { s.words_instead_of_sprite = "first"; }, 0, 2},
        Sharing{"OneCallMoreAtTheEnd",
                [](Scene& s) { s.after = [](DrawList& l) { l.fill(0, 0, 1, 1, 0xffffff, 1); }; }, 3,
                0},
        Sharing{"NothingOverTheBackdrop", [](Scene& s) { s.calls_over_backdrop = false; }, 0, 0}),
    [](const ::testing::TestParamInfo<Sharing>& info) { return std::string(info.param.name); });

// A call alike at both ends counts once.
TEST(DrawList, SharedCallsDoNotOverlap) {
  // The first calls match and the second ones differ, so the head is 1. From the end, the last
  // calls match, which uses up both calls of `b`; head and tail together cannot exceed the shorter
  // list.
  DrawList a;
  a.fill(0, 0, 1, 1, 0xff, 1);
  a.fill(0, 0, 2, 2, 0xff, 1);
  a.fill(0, 0, 1, 1, 0xff, 1);
  DrawList b;
  b.fill(0, 0, 1, 1, 0xff, 1);
  b.fill(0, 0, 1, 1, 0xff, 1);
  const DrawList::Shared shared = a.shared_with(b, 0);
  EXPECT_EQ(shared.head, 1u);
  EXPECT_EQ(shared.tail, 1u);
}

TEST(DrawList, WordsSplitDifferentlyAreDifferentPictures) {
  // Joined together, the words of both lists read "abc" at the same two places, so the lists
  // differ only in where one call's words end and the next one's begin.
  DrawList a;
  a.text("ab", 0, 0, kUi);
  a.text("c", 0, 40, kUi);
  DrawList b;
  b.text("a", 0, 0, kUi);
  b.text("bc", 0, 40, kUi);
  EXPECT_FALSE(a == b);
}

TEST(DrawList, GivesBackTheWordsAndStyleOfEachTextCall) {
  DrawList list;
  // The Arabic word takes more bytes in UTF-8 than it has letters, so the second call's words come
  // back right only if lengths are kept in bytes.
  list.text("شرقي", 1, 2, TextStyle{"arabic", 0x123456, HAlign::kRight, 30});
  list.text("OPEN", 3, 4, kUi);
  ASSERT_EQ(list.calls().size(), 2u);
  EXPECT_EQ(list.text_of(list.calls()[0]), "شرقي");
  const TextStyle first = list.style_of(list.calls()[0]);
  EXPECT_EQ(first.font, "arabic");
  EXPECT_EQ(first.colour, 0x123456u);
  EXPECT_EQ(first.align, HAlign::kRight);
  EXPECT_EQ(first.size, 30);
  EXPECT_EQ(list.text_of(list.calls()[1]), "OPEN");
  // The second call must give its own font, not that of the call before it.
  EXPECT_EQ(list.style_of(list.calls()[1]).font, "ui");
}

}  // namespace
}  // namespace rp
