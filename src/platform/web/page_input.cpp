/*
 * Drains the page's pointer queue in batches and converts each triple of numbers into an event,
 * keeping the page's order.
 */
#include "platform/web/page_input.h"

#include <algorithm>
#include <array>

#include "platform/web/page_bindings.h"

namespace rp {

std::vector<PointerEvent> take_page_pointer() {
  constexpr std::size_t kBatch = 64;
  std::array<double, 3 * kBatch> numbers{};
  std::vector<PointerEvent> events;
  for (;;) {
    const int count = rp_page_take_pointer(numbers.data(), static_cast<int>(kBatch));
    // A negative count must become 0 before the cast, or it would turn into a huge unsigned bound.
    for (std::size_t i = 0; i < static_cast<std::size_t>(std::max(count, 0)); ++i) {
      const double* e = &numbers[3 * i];
      const auto kind = e[0] == 0   ? PointerEvent::Kind::kDown
                        : e[0] == 2 ? PointerEvent::Kind::kUp
                        : e[0] == 3 ? PointerEvent::Kind::kCancel
                                    : PointerEvent::Kind::kMove;
      events.push_back({kind, e[1], e[2]});
    }
    // A short batch means the queue is empty; exactly 64 events call for another round.
    if (count < static_cast<int>(kBatch)) break;
  }
  return events;
}

}  // namespace rp
