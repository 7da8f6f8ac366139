// The synthesizer in a Web Worker: the same renderer that made the shipped
// recordings, compiled into a small program of its own that the page loads
// only when it first asks for a practice render. The worker's script
// (worker_messages.js) calls rp_synth_render() for each request and posts
// the samples back.

#include <emscripten/emscripten.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/loop_request_text.h"
#include "synth/practice_request.h"
#include "synth/rhythm_book.h"

namespace {

struct Worker {
  std::unique_ptr<rp::synth::RhythmBook> book;
  rp::LoopRender last;
  std::string problem;
  std::string unread;  // why the rhythm file could not be read
};

Worker& worker() {
  static Worker the_worker;
  return the_worker;
}

const std::vector<std::int16_t>& samples(
    const std::shared_ptr<const std::vector<std::int16_t>>& made) {
  static const std::vector<std::int16_t> none;
  return made ? *made : none;
}

}  // namespace

extern "C" {

// Reads the rhythm file packed into the program; 0 when it holds, else the
// problem's length (rp_synth_problem() has it).
EMSCRIPTEN_KEEPALIVE int rp_synth_open() {
  Worker& w = worker();
  try {
    w.book =
        std::make_unique<rp::synth::RhythmBook>(rp::synth::load_rhythm_book("/data/rhythms.json"));
    return 0;
  } catch (const std::exception& e) {
    w.unread = e.what();
    w.problem = w.unread;
    return static_cast<int>(w.unread.size());
  }
}

// Renders the request (a JSON text, see loop_request_text.h) as every
// LoopSynth does; 1 when it was rendered, 0 with rp_synth_problem() saying
// why not.
EMSCRIPTEN_KEEPALIVE int rp_synth_render(const char* request, int length) {
  Worker& w = worker();
  w.last = {};
  if (!w.book) {
    w.problem = "the rhythm file could not be read: " + w.unread;
    return 0;
  }
  try {
    w.last =
        rp::synth::render_request(*w.book, 0, rp::parse_loop_request(std::string(request, length)));
    w.problem = w.last.problem;
    return w.last.loop ? 1 : 0;
  } catch (const std::exception& e) {
    w.problem = e.what();
    return 0;
  }
}

// The last render: its loop's and intro's 16-bit samples, its cycle and
// tempo.
EMSCRIPTEN_KEEPALIVE const std::int16_t* rp_synth_loop() {
  return samples(worker().last.loop->samples).data();
}
EMSCRIPTEN_KEEPALIVE int rp_synth_loop_frames() {
  return static_cast<int>(samples(worker().last.loop->samples).size());
}
EMSCRIPTEN_KEEPALIVE const std::int16_t* rp_synth_intro() {
  return samples(worker().last.intro.samples).data();
}
EMSCRIPTEN_KEEPALIVE int rp_synth_intro_frames() {
  return static_cast<int>(samples(worker().last.intro.samples).size());
}
EMSCRIPTEN_KEEPALIVE double rp_synth_cycle_frames() {
  return static_cast<double>(worker().last.loop->cycle_frames);
}
EMSCRIPTEN_KEEPALIVE double rp_synth_tempo() { return worker().last.loop->tempo; }
EMSCRIPTEN_KEEPALIVE const char* rp_synth_problem() { return worker().problem.c_str(); }
}

int main() { return 0; }
