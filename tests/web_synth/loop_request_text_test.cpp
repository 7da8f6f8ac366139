/*
 * Checks that a loop request survives the trip to text and back, and that text which is no request
 * throws.
 */
#include "platform/web/loop_request_text.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace rp {
namespace {

// Compares field by field, so a field added to LoopRequest must be added here too, or its loss
// would go unnoticed.
bool same(const LoopRequest& a, const LoopRequest& b) {
  return a.recording == b.recording && a.bpm == b.bpm && a.goblet == b.goblet &&
         a.frame == b.frame && a.claps == b.claps && a.click == b.click &&
         a.skeleton == b.skeleton && a.count_in_cycles == b.count_in_cycles;
}

TEST(LoopRequestText, ARequestComesBackAsItWasSent) {
  // Between them, the last two cases set every field that same() compares.
  const LoopRequest cases[] = {
      {.recording = "r1_s1"},
      {.recording = "sound210", .bpm = 80, .goblet = false, .claps = false, .click = true},
      {.recording = "r1_s14", .bpm = 300, .frame = false, .skeleton = true, .count_in_cycles = 2},
  };
  for (const LoopRequest& request : cases) {
    EXPECT_TRUE(same(parse_loop_request(loop_request_text(request)), request))
        << loop_request_text(request);
  }
}

TEST(LoopRequestText, MembersLeftOutKeepTheirDefaults) {
  EXPECT_TRUE(same(parse_loop_request(R"({"recording": "r1_s1"})"), {.recording = "r1_s1"}));
}

TEST(LoopRequestText, TextThatIsNoRequestIsAFault) {
  // Only "recording" is required; a member of the wrong type is refused, not replaced by its
  // default.
  for (const char* text : {"bpm=80", R"({"bpm": 80})", R"({"recording": 3})",
                           R"({"recording": "r1_s1", "click": "yes"})"}) {
    EXPECT_THROW(parse_loop_request(text), std::invalid_argument) << text;
  }
}

}  // namespace
}  // namespace rp
