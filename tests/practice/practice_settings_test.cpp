/*
 * Feeds a table of specs through parse_practice and checks either the settings or the exact fault
 * that comes back. Accepted specs also go through print_practice, and the printed text is parsed
 * again, so parser and printer have to agree in both directions. Each table row becomes a test of
 * its own through the parameterized suites, so a new case needs only a new row.
 */
#include "practice/practice_settings.h"

#include <gtest/gtest.h>

namespace rp {
namespace {

// The name becomes the end of a gtest test name, so it must be unique within its table and hold
// only letters, digits or underscores.
struct GoodSpec {
  const char* name;
  const char* spec;
  PracticeSettings settings;
  const char* printed;  // the canonical settings text of the settings
};

// Starts from the defaults, so a row states only the fields that differ from them. The parameter
// is a plain function pointer, which means the lambdas passed in cannot capture anything.
PracticeSettings with(void (*change)(PracticeSettings&)) {
  PracticeSettings s;
  change(s);
  return s;
}

// The printed text differs from the spec where the spec is not canonical. Values equal to the
// defaults are left out, so "count-in=0,click=0,skeleton=0" prints as "", and muted parts come
// back in a fixed order, so "claps+goblet" prints as "goblet+claps".
const GoodSpec kGood[] = {
    {"EmptyIsTheDefaults", "", {}, ""},
    {"TempoAlone", "bpm=80", with([](PracticeSettings& s) { s.bpm = 80; }), "bpm=80"},
    {"SlowestTempo", "bpm=30", with([](PracticeSettings& s) { s.bpm = 30; }), "bpm=30"},
    {"FastestTempo", "bpm=300", with([](PracticeSettings& s) { s.bpm = 300; }), "bpm=300"},
    {"DefaultsSpelledOut", "count-in=0,click=0,skeleton=0", {}, ""},
    {"CountInTwo", "count-in=2", with([](PracticeSettings& s) { s.count_in = 2; }), "count-in=2"},
    {"OnePartMuted", "mute=claps", with([](PracticeSettings& s) { s.claps = false; }),
     "mute=claps"},
    {"PartsInAnyOrder", "mute=claps+goblet",
     with([](PracticeSettings& s) { s.claps = s.goblet = false; }), "mute=goblet+claps"},
    {"TrainerHoldingAtOnce", "trainer=100:100:1:1", with([](PracticeSettings& s) {
       // The four numbers stand in the order FROM, TO, STEP, EVERY. FROM equal to TO is accepted;
       // only a FROM above TO is refused, as TrainerDownwards in kBad shows.
       s.trainer = TrainerSettings{100, 100, 1, 1};
     }),
     "trainer=100:100:1:1"},
    {"EveryKeyInAnotherOrder",
     "trainer=80:120:4:2,skeleton=1,mute=frame+claps,click=1,count-in=1,bpm=80",
     with([](PracticeSettings& s) {
       s.bpm = 80;
       s.count_in = 1;
       s.click = true;
       // Muting a part is stored as false in that part's flag, the reverse of how the spec words
       // it.
       s.frame = s.claps = false;
       s.skeleton = true;
       s.trainer = TrainerSettings{80, 120, 4, 2};
     }),
     "bpm=80,count-in=1,click=1,mute=frame+claps,skeleton=1,trainer=80:120:4:2"},
};

class GoodSpecs : public testing::TestWithParam<GoodSpec> {};

TEST_P(GoodSpecs, ParseToTheirSettingsAndPrintBack) {
  const GoodSpec& c = GetParam();
  const PracticeParse parsed = parse_practice(c.spec);
  // The ASSERT ends the test here on a refused spec, before the empty optional is dereferenced
  // below, and prints the fault as the reason.
  ASSERT_TRUE(parsed.settings) << parsed.fault;
  EXPECT_EQ(*parsed.settings, c.settings);
  EXPECT_EQ(print_practice(*parsed.settings), c.printed);
  // Parsing the canonical text must give the same settings again, so nothing may get lost when
  // defaults are dropped or items reordered.
  const PracticeParse again = parse_practice(c.printed);
  ASSERT_TRUE(again.settings) << again.fault;
  EXPECT_EQ(*again.settings, c.settings);
}

INSTANTIATE_TEST_SUITE_P(Practice, GoodSpecs, testing::ValuesIn(kGood),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadSpec {
  const char* name;
  const char* spec;
  const char* fault;  // the whole line that names it
};

// The tempo rows 29 and 301 sit just outside the limits that kGood accepts at 30 and 300. The
// fault quotes the offending text as typed, down to the leading space in " click", since spaces
// are not trimmed. For the trainer it also names the field at fault, and STEP may go up to 270,
// which is 300 - 30.
const BadSpec kBad[] = {
    {"UnknownKey", "speed=2",
     "unknown key \"speed\" (bpm, count-in, click, mute, skeleton, trainer)"},
    {"TempoTooSlow", "bpm=29", "bpm: \"29\" is not a whole number from 30 to 300"},
    {"TempoTooFast", "bpm=301", "bpm: \"301\" is not a whole number from 30 to 300"},
    {"TempoWithFraction", "bpm=80.5", "bpm: \"80.5\" is not a whole number from 30 to 300"},
    {"TempoWithSign", "bpm=+80", "bpm: \"+80\" is not a whole number from 30 to 300"},
    {"TempoEmpty", "bpm=", "bpm: \"\" is not a whole number from 30 to 300"},
    {"CountInThree", "count-in=3", "count-in: \"3\" is not 0, 1 or 2"},
    {"ClickWord", "click=on", "click: \"on\" is not 0 or 1"},
    {"SkeletonTwo", "skeleton=2", "skeleton: \"2\" is not 0 or 1"},
    {"UnknownPart", "mute=oud", "mute: \"oud\" is not a part (goblet, frame or claps)"},
    {"NoPart", "mute=", "mute: \"\" is not a part (goblet, frame or claps)"},
    {"PartTwice", "mute=frame+frame", "mute: \"frame\" given twice"},
    {"TrainerShort", "trainer=80:120:4", "trainer: \"80:120:4\" is not FROM:TO:STEP:EVERY"},
    {"TrainerStepZero", "trainer=80:120:0:2",
     "trainer STEP: \"0\" is not a whole number from 1 to 270"},
    {"TrainerEveryZero", "trainer=80:120:4:0",
     "trainer EVERY: \"0\" is not a whole number from 1 to 64"},
    {"TrainerFromTooSlow", "trainer=20:120:4:2",
     "trainer FROM: \"20\" is not a whole number from 30 to 300"},
    {"TrainerDownwards", "trainer=120:80:4:2", "trainer: FROM 120 is above TO 80"},
    {"KeyTwice", "bpm=80,bpm=90", "bpm: given twice"},
    {"NoEquals", "click", "\"click\" is not key=value"},
    {"TrailingComma", "bpm=80,", "an empty item in \"bpm=80,\""},
    {"SpaceAfterComma", "bpm=80, click=1",
     "unknown key \" click\" (bpm, count-in, click, mute, skeleton, trainer)"},
};

class BadSpecs : public testing::TestWithParam<BadSpec> {};

TEST_P(BadSpecs, AreRefusedWithTheirFault) {
  const BadSpec& c = GetParam();
  const PracticeParse parsed = parse_practice(c.spec);
  EXPECT_FALSE(parsed.settings);
  // The whole string is compared, so rewording a message in the parser means changing its row here
  // as well.
  EXPECT_EQ(parsed.fault, c.fault);
}

INSTANTIATE_TEST_SUITE_P(Practice, BadSpecs, testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

// One value away from the defaults is enough to need a render, whether it is the tempo or the
// click.
TEST(PracticeSettings, OnlyTheDefaultsNeedNoRender) {
  EXPECT_FALSE(PracticeSettings{}.needs_render());
  EXPECT_TRUE(parse_practice("bpm=111").settings->needs_render());
  EXPECT_TRUE(parse_practice("click=1").settings->needs_render());
}

}  // namespace
}  // namespace rp
