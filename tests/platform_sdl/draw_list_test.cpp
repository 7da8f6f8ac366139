/*
 * Checks when two recorded lists of drawing calls count as the same picture, how many calls two
 * lists share at their start and end, and whether the words and style of a text call can be read
 * back. The first two checks are table driven: a row holds a function that records into an empty
 * list, and the test compares the outcome with the reference recording made by base(). The
 * remaining tests build small lists by hand. No renderer is involved, so a failure here points at
 * the recording or the comparison and not at drawing.
 */
#include "platform/draw_list.h"

#include <gtest/gtest.h>

#include <functional>

namespace rp {
namespace {

using Record = std::function<void(DrawList&)>;

const TextStyle kUi{"ui", 0xffffff, HAlign::kCenter, 0};

// The reference picture: background and backdrop first, then a sprite, a text and a fill. Many
// rows below repeat these calls with one change, so a number altered here has to be altered there
// too, or those rows would differ in more than the one thing they test. The sharing counts also
// rely on three calls following the backdrop.
void base(DrawList& list) {
  list.background(0x141a2b);
  list.backdrop(120, 3);
  list.sprite(4, 10, 20, 100, 50, 1);
  list.text("42", 360, 600, kUi);
  list.fill(0, 0, 720, 10, 0xffffff, 0.5);
}

// One row of the equality table. The name becomes part of the test's name, so gtest needs it to be
// unique and made of letters and digits.
struct Comparison {
  const char* name;
  Record other;
  bool equal;
};

class DrawListComparison : public ::testing::TestWithParam<Comparison> {};

TEST_P(DrawListComparison, IsEqualExactlyWhenThePictureIsTheSame) {
  DrawList a;
  DrawList b;
  base(a);
  GetParam().other(b);
  // Comparing the two bools lets one body check both directions: lists that must match and lists
  // that must not.
  EXPECT_EQ(a == b, GetParam().equal);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, DrawListComparison,
    ::testing::Values(Comparison{"SameCalls", base, true},
                      Comparison{"RecordedAgainAfterClear",
                                 [](DrawList& l) {
                                   // A call recorded and then cleared must leave no trace:
                                   // equality goes by what the list holds now, not by what it held
                                   // before.
                                   l.sprite(9, 0, 0, 1, 1, 1);
                                   l.clear();
                                   base(l);
                                 },
                                 true},
                      Comparison{"OtherBackground",
                                 [](DrawList& l) {
                                   l.background(0x000000);
                                   l.backdrop(120, 3);
                                   l.sprite(4, 10, 20, 100, 50, 1);
                                   l.text("42", 360, 600, kUi);
                                   l.fill(0, 0, 720, 10, 0xffffff, 0.5);
                                 },
                                 false},
                      Comparison{"BackdropScrolled",
                                 [](DrawList& l) {
                                   l.background(0x141a2b);
                                   // One step of scrolling, 120 to 121, is already another
                                   // picture.
                                   l.backdrop(121, 3);
                                   l.sprite(4, 10, 20, 100, 50, 1);
                                   l.text("42", 360, 600, kUi);
                                   l.fill(0, 0, 720, 10, 0xffffff, 0.5);
                                 },
                                 false},
                      Comparison{"BackdropDrawnAnew",
                                 [](DrawList& l) {
                                   l.background(0x141a2b);
                                   // The first number stays at 120 and only the second goes from 3
                                   // to 4, so a comparison that looked at the position alone would
                                   // fail this row.
                                   l.backdrop(120, 4);
                                   l.sprite(4, 10, 20, 100, 50, 1);
                                   l.text("42", 360, 600, kUi);
                                   l.fill(0, 0, 720, 10, 0xffffff, 0.5);
                                 },
                                 false},
                      Comparison{"SpriteFainter",
                                 [](DrawList& l) {
                                   l.background(0x141a2b);
                                   l.backdrop(120, 3);
                                   l.sprite(4, 10, 20, 100, 50, 0.9);
                                   l.text("42", 360, 600, kUi);
                                   l.fill(0, 0, 720, 10, 0xffffff, 0.5);
                                 },
                                 false},
                      Comparison{"OtherWordsOfTheSameLength",
                                 [](DrawList& l) {
                                   l.background(0x141a2b);
                                   l.backdrop(120, 3);
                                   l.sprite(4, 10, 20, 100, 50, 1);
                                   // "43" is as long as "42" and stands at the same place, so the
                                   // characters themselves have to be compared.
                                   l.text("43", 360, 600, kUi);
                                   l.fill(0, 0, 720, 10, 0xffffff, 0.5);
                                 },
                                 false},
                      Comparison{
                          "OtherFont",
                          [](DrawList& l) {
                            l.background(0x141a2b);
                            l.backdrop(120, 3);
                            l.sprite(4, 10, 20, 100, 50, 1);
                            // The font name also keeps its length, and colour, alignment and size
                            // are those of kUi, so only the letters of the name tell the two
                            // styles apart.
                            l.text("42", 360, 600, TextStyle{"ux", 0xffffff, HAlign::kCenter, 0});
                            l.fill(0, 0, 720, 10, 0xffffff, 0.5);
                          },
                          false},
                      Comparison{"SameOrderSwapped",
                                 [](DrawList& l) {
                                   l.background(0x141a2b);
                                   l.backdrop(120, 3);
                                   // The same five calls with text and sprite swapped. Order is
                                   // part of the picture, because a later call can paint over an
                                   // earlier one.
                                   l.text("42", 360, 600, kUi);
                                   l.sprite(4, 10, 20, 100, 50, 1);
                                   l.fill(0, 0, 720, 10, 0xffffff, 0.5);
                                 },
                                 false},
                      Comparison{"OneCallMore",
                                 [](DrawList& l) {
                                   base(l);
                                   // The first five calls match, so a comparison that stopped at
                                   // the end of the shorter list would miss this one. Repeating
                                   // the fill does change the picture: at alpha 0.5 twice, a
                                   // quarter of what lay below remains instead of half.
                                   l.fill(0, 0, 720, 10, 0xffffff, 0.5);
                                 },
                                 false}),
    [](const ::testing::TestParamInfo<Comparison>& info) { return std::string(info.param.name); });

// One row of the sharing table: head and tail are the expected numbers of equal calls at the start
// and at the end, counted without the first two calls.
struct Sharing {
  const char* name;
  Record other;
  std::size_t head;
  std::size_t tail;
};

class DrawListSharing : public ::testing::TestWithParam<Sharing> {};

// From the third call on (after the background and the backdrop).
TEST_P(DrawListSharing, CountsTheCallsAlikeAtTheStartAndTheEnd) {
  DrawList a;
  base(a);
  DrawList b;
  GetParam().other(b);
  // Starting at index 2 passes over the background and the backdrop, so a change in either does
  // not cut the shared run short.
  const DrawList::Shared shared = a.shared_with(b, 2);
  EXPECT_EQ(shared.head, GetParam().head);
  EXPECT_EQ(shared.tail, GetParam().tail);
}

// In the first row all three remaining calls match from the start. The head takes them all and
// leaves nothing for the tail, hence 3 and 0 and not 3 and 3.
INSTANTIATE_TEST_SUITE_P(Lists, DrawListSharing,
                         ::testing::Values(Sharing{"SameCalls", base, 3, 0},
                                           Sharing{"BackdropScrolledOnly",
                                                   [](DrawList& l) {
                                                     l.background(0x141a2b);
                                                     // The lists differ only at index 1, before the
                                                     // counting starts, so the result is the same as for
                                                     // identical lists.
                                                     l.backdrop(200, 3);
                                                     l.sprite(4, 10, 20, 100, 50, 1);
                                                     l.text("42", 360, 600, kUi);
                                                     l.fill(0, 0, 720, 10, 0xffffff, 0.5);
                                                   },
                                                   3, 0},
                                           Sharing{"MiddleCallChanged",
                                                   [](DrawList& l) {
                                                     l.background(0x141a2b);
                                                     l.backdrop(120, 3);
                                                     l.sprite(4, 10, 20, 100, 50, 1);
                                                     // The sprite matches from the start and the fill
                                                     // from the end. The changed text between them
                                                     // belongs to neither, which gives 1 and 1.
                                                     l.text("43", 360, 600, kUi);
                                                     l.fill(0, 0, 720, 10, 0xffffff, 0.5);
                                                   },
                                                   1, 1},
                                           Sharing{"SameWordsKeptElsewhereInTheList",
                                                   [](DrawList& l) {
                                                     l.background(0x141a2b);
                                                     l.backdrop(120, 3);
                                                     // Both the cleared text and "first" come before "42"
                                                     // here, while in base() "42" is the only text. The
                                                     // match must therefore rest on the words and not on
                                                     // where the list keeps them. From the start, the
                                                     // sprite meets the text "first", so head is 0; from
                                                     // the end, the fill and "42" match, so tail is 2.
                                                     l.text("unused", 0, 0, kUi);
                                                     l.clear();
                                                     l.background(0x141a2b);
                                                     l.backdrop(120, 3);
                                                     l.text("first", 1, 1, kUi);
                                                     l.text("42", 360, 600, kUi);
                                                     l.fill(0, 0, 720, 10, 0xffffff, 0.5);
                                                   },
                                                   0, 2},
                                           Sharing{"OneCallMoreAtTheEnd",
                                                   [](DrawList& l) {
                                                     base(l);
                                                     // The head already covers the three calls of base(),
                                                     // and the last calls of the two lists differ, so the
                                                     // tail stays 0.
                                                     l.fill(0, 0, 1, 1, 0xffffff, 1);
                                                   },
                                                   3, 0},
                                           Sharing{"NothingOverTheBackdrop",
                                                   [](DrawList& l) {
                                                     // This list ends exactly where the counting starts,
                                                     // so there is nothing to compare and both counts
                                                     // must be 0, though the other list goes on.
                                                     l.background(0x141a2b);
                                                     l.backdrop(120, 3);
                                                   },
                                                   0, 0}),
                         [](const ::testing::TestParamInfo<Sharing>& info) {
                           return std::string(info.param.name);
                         });

// A call alike at both ends counts once.
TEST(DrawList, SharedCallsDoNotOverlap) {
  DrawList a;
  a.fill(0, 0, 1, 1, 0xff, 1);
  a.fill(0, 0, 2, 2, 0xff, 1);
  a.fill(0, 0, 1, 1, 0xff, 1);
  DrawList b;
  b.fill(0, 0, 1, 1, 0xff, 1);
  b.fill(0, 0, 1, 1, 0xff, 1);
  // From the start, the first calls match and then 2 by 2 meets 1 by 1, so head is 1. From the
  // end, the last calls match and the same mismatch follows, so tail is 1. Together they use up
  // both calls of b, each once.
  const DrawList::Shared shared = a.shared_with(b, 0);
  EXPECT_EQ(shared.head, 1u);
  EXPECT_EQ(shared.tail, 1u);
}

TEST(DrawList, WordsSplitDifferentlyAreDifferentPictures) {
  DrawList a;
  a.text("ab", 0, 0, kUi);
  a.text("c", 0, 40, kUi);
  DrawList b;
  b.text("a", 0, 0, kUi);
  b.text("bc", 0, 40, kUi);
  // Run together, the words of both lists read "abc", and the positions agree too. Only where each
  // word ends differs, so the comparison must take that into account.
  EXPECT_FALSE(a == b);
}

TEST(DrawList, GivesBackTheWordsAndStyleOfEachTextCall) {
  DrawList list;
  // Arabic letters take two bytes each in UTF-8, so these four come back whole only if the length
  // is kept in bytes. Every style field differs from kUi, which shows a mix-up with the second
  // call.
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
  EXPECT_EQ(list.style_of(list.calls()[1]).font, "ui");
}

}  // namespace
}  // namespace rp
