/*
 * Sends loop requests to the page as numbered text and later collects the finished renders under
 * the same numbers. request() hands over the text and returns the id without a result.
 * take_finished() then drains all that is ready, so one call may return several renders or none.
 */
#include "platform/web/web_loop_synth.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>

#include "platform/web/loop_request_text.h"
#include "platform/web/page_bindings.h"

namespace rp {

WebLoopSynth::WebLoopSynth(std::set<std::string> renderable) : renderable_(std::move(renderable)) {}

bool WebLoopSynth::can_render(const std::string& recording) const {
  return renderable_.count(recording) > 0;
}

int WebLoopSynth::request(const LoopRequest& request) {
  // Counting starts at 1, which leaves 0 free to mean "nothing finished" in take_finished().
  const int id = ++next_id_;
  const std::string text = loop_request_text(request);
  rp_synth_request(id, text.data(), static_cast<int>(text.size()));
  return id;
}

std::vector<LoopRender> WebLoopSynth::take_finished() {
  std::vector<LoopRender> renders;
  while (true) {
    std::array<double, 4> sizes{};  // loop frames, intro frames, cycle frames, tempo
    std::array<char, 512> problem{};
    const int id = rp_synth_take(sizes.data(), problem.data(), static_cast<int>(problem.size()));
    if (id == 0) break;
    LoopRender render{.id = id};
    // The buffers must have their full size before rp_synth_take_samples(), which gets bare
    // pointers and no lengths.
    auto loop = std::make_shared<std::vector<std::int16_t>>(static_cast<std::size_t>(sizes[0]));
    auto intro = std::make_shared<std::vector<std::int16_t>>(static_cast<std::size_t>(sizes[1]));
    rp_synth_take_samples(loop->data(), intro->data());
    render.problem = problem.data();
    // A failed render is still returned, with its id and problem but without loop or intro.
    if (render.problem.empty()) {
      const auto cycle = static_cast<std::int64_t>(sizes[2]);
      render.loop = MadeLoop{.samples = std::move(loop), .cycle_frames = cycle, .tempo = sizes[3]};
      render.intro =
          MadeLoop{.samples = std::move(intro), .cycle_frames = cycle, .tempo = sizes[3]};
    }
    renders.push_back(std::move(render));
  }
  return renders;
}

}  // namespace rp
