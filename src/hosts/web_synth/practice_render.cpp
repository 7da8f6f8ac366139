/*
 * Renders one practice request from JSON text to 16-bit samples. The text is parsed, the recording
 * is looked up in the book, and the settings are compared with the recording's own before the
 * renderer runs. A step that fails fills `problem` and returns without samples. Nothing is kept
 * between calls.
 */
#include "hosts/web_synth/practice_render.h"

#include <nlohmann/json.hpp>

#include "synth/loop_renderer.h"
#include "synth/pcm16.h"

namespace rp::synth {

namespace {

struct Request {
  std::string recording;
  double bpm = 0;
  bool goblet = true;
  bool frame = true;
  bool claps = true;
  bool click = false;
  bool skeleton = false;
  int count_in_cycles = 0;
};

Request parse_request(const std::string& text) {
  // at() throws when the recording is left out and value() throws on a member of the wrong type;
  // both exceptions derive from json::exception, which render_practice() catches.
  const nlohmann::json doc = nlohmann::json::parse(text);
  Request r;
  r.recording = doc.at("recording").get<std::string>();
  r.bpm = doc.value("bpm", r.bpm);
  r.goblet = doc.value("goblet", r.goblet);
  r.frame = doc.value("frame", r.frame);
  r.claps = doc.value("claps", r.claps);
  r.click = doc.value("click", r.click);
  r.skeleton = doc.value("skeleton", r.skeleton);
  r.count_in_cycles = doc.value("count_in_cycles", r.count_in_cycles);
  return r;
}

bool at_defaults(const Request& r, const Recording& recording) {
  // The tempo comparison is exact: for a recording at 100 bpm, 0 and 100 pass and 100.5 does not.
  return (r.bpm == 0 || r.bpm == recording.bpm) && r.goblet && r.frame && r.claps && !r.click &&
         !r.skeleton && r.count_in_cycles == 0;
}

std::vector<std::int16_t> to_pcm16(const std::vector<float>& samples) {
  const std::vector<short> shorts = quantise_16(samples);
  return {shorts.begin(), shorts.end()};
}

}  // namespace

PracticeRender render_practice(const RhythmBook& book, const std::string& text) {
  PracticeRender out;
  Request request;
  try {
    request = parse_request(text);
  } catch (const nlohmann::json::exception& e) {
    out.problem = std::string("a malformed request: ") + e.what();
    return out;
  }
  const auto found = book.recordings.find(request.recording);
  if (found == book.recordings.end()) {
    out.problem = "no rhythm entry for '" + request.recording + "'";
    return out;
  }
  const Recording& recording = found->second;
  if (!at_defaults(request, recording)) {
    out.problem = "practice settings are not rendered yet";
    return out;
  }
  const Loop loop = render_recording(recording);
  // The intro stays empty and the tempo stays 1, since a request that gets here has no count-in
  // and plays at the recording's own speed.
  out.loop = to_pcm16(loop.samples);
  out.cycle_frames = loop.cycle_samples;
  return out;
}

}  // namespace rp::synth
