// The input script of headless runs: `FRAME KIND [X Y]` a line.
#include <cmath>
#include <string>

#include "app/input_script.h"
#include "fuzz_target.h"
#include "rejection.h"

namespace rp::fuzz {

int input_script_one_input(const std::uint8_t* data, std::size_t size) {
  const std::string text(as_text(data, size));
  accept_or_reject([&] {
    const InputScript script = InputScript::parse(text, "fuzzed.txt");
    const long last = script.last_frame();
    expect(last >= 0 && last <= 1'000'000'000L, "a last frame out of range");
    expect(script.events_for(0).empty(), "an event before frame 1");
    // Events at frame 0 are ruled out just above, so a last frame of 0 stands for a script without
    // events. Any later last frame has to hold at least the event that made it the last.
    if (last > 0) expect(!script.events_for(last).empty(), "the last frame has no event");
    for (const ScriptedEvent& event : script.events_for(last)) {
      // A position is optional in a script line, so only pointer events are held to the limits.
      if (event.kind != ScriptedEvent::Kind::kPointer) continue;
      expect(std::isfinite(event.pointer.x) && std::isfinite(event.pointer.y) &&
                 std::fabs(event.pointer.x) <= 1e6 && std::fabs(event.pointer.y) <= 1e6,
             "accepted a position out of range");
    }
  });
  return 0;
}

}  // namespace rp::fuzz
