/*
 * Carries a LoopRequest through JSON text and back. Both functions spell the same member names, so
 * a renamed or added member must change in both.
 */
#include "platform/web/loop_request_text.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace rp {

std::string loop_request_text(const LoopRequest& request) {
  const nlohmann::json doc = {
      {"recording", request.recording}, {"bpm", request.bpm},
      {"goblet", request.goblet},       {"frame", request.frame},
      {"claps", request.claps},         {"click", request.click},
      {"skeleton", request.skeleton},   {"count_in_cycles", request.count_in_cycles}};
  return doc.dump();
}

LoopRequest parse_loop_request(const std::string& text) {
  try {
    const nlohmann::json doc = nlohmann::json::parse(text);
    LoopRequest r;
    // The one required member: at() throws when it is absent, while value() below keeps the
    // default. A member of the wrong type throws either way, and the handler turns each case into
    // std::invalid_argument.
    r.recording = doc.at("recording").get<std::string>();
    r.bpm = doc.value("bpm", r.bpm);
    r.goblet = doc.value("goblet", r.goblet);
    r.frame = doc.value("frame", r.frame);
    r.claps = doc.value("claps", r.claps);
    r.click = doc.value("click", r.click);
    r.skeleton = doc.value("skeleton", r.skeleton);
    r.count_in_cycles = doc.value("count_in_cycles", r.count_in_cycles);
    return r;
  } catch (const nlohmann::json::exception& e) {
    throw std::invalid_argument(std::string("a malformed request: ") + e.what());
  }
}

}  // namespace rp
