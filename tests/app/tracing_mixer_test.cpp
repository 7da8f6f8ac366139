#include <gtest/gtest.h>

#include "app/trace/tracing_services.h"
#include "ports/null_mixer.h"

namespace rp {
namespace {

MadeLoop loop_of(std::size_t frames, std::int64_t cycle, double tempo) {
  return MadeLoop{std::make_shared<const std::vector<std::int16_t>>(frames), cycle, tempo};
}

// A made loop shows as a play of a loop with its shape, and a swap as an op
// of its own: the samples stay out of the trace.
TEST(TracingMixer, RecordsMadeLoopsByTheirShape) {
  NullMixer inner;
  CallLog log(true);
  TracingMixer mixer(inner, log);
  mixer.play_made(4, loop_of(2000, 1000, 0.75), loop_of(500, 250, 0.75), 2);
  mixer.play_made(5, loop_of(900, 300, 1), MadeLoop{}, 1);
  mixer.swap_at_cycle(4, loop_of(3000, 1500, 1.5));
  const auto calls = log.take();
  ASSERT_EQ(calls.size(), 3U);
  EXPECT_EQ(calls[0].dump(),
            R"({"op":"play","sound":4,"loop":true,"priority":2,)"
            R"("made":{"frames":2000,"cycle_frames":1000,"tempo":0.75,"intro_frames":500}})");
  EXPECT_EQ(calls[1].dump(),
            R"({"op":"play","sound":5,"loop":true,"priority":1,)"
            R"("made":{"frames":900,"cycle_frames":300,"tempo":1.0,"intro_frames":0}})");
  EXPECT_EQ(calls[2].dump(), R"({"op":"swap_at_cycle","sound":4,)"
                             R"("made":{"frames":3000,"cycle_frames":1500,"tempo":1.5}})");
}

}  // namespace
}  // namespace rp
