/*
 * Turns the text of an input script into events grouped by frame, and then answers which events a
 * frame has. load reads the whole file and hands it to parse, which goes line by line and either
 * files one event or throws, so a caller gets a script only when all its lines were good. Lines
 * may name their frames in any order, since the map sorts them.
 */
#include "app/input_script.h"

#include <cmath>
#include <sstream>

#include "data/data_error.h"
#include "files/text_file.h"

namespace rp {

namespace {
constexpr std::uintmax_t kMaxScriptBytes = 64u << 20;
constexpr long kMaxFrame = 1'000'000'000L;
}  // namespace

InputScript InputScript::load(const std::filesystem::path& file) {
  std::string text;
  std::string problem;
  if (!read_text_file(file, kMaxScriptBytes, &text, &problem)) {
    throw DataError(file.string(), "", problem);
  }
  return parse(text, file.string());
}

InputScript InputScript::parse(const std::string& text, const std::string& file_name) {
  InputScript script;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Counted before blank lines are skipped, so the number in an error matches the line in the
    // file.
    ++number;
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string frame_word;
    if (!(words >> frame_word)) continue;  // blank or comment
    const std::string where = "line " + std::to_string(number);
    auto fail = [&](const std::string& problem) { throw DataError(file_name, where, problem); };
    // Checked before std::stol, which would accept a sign and stop at the first letter: "12x"
    // would pass as frame 12.
    if (frame_word.find_first_not_of("0123456789") != std::string::npos || frame_word.size() > 10) {
      fail("\"" + frame_word + "\" is not a frame number");
    }
    const long frame = std::stol(frame_word);
    if (frame < 1 || frame > kMaxFrame) fail("frame must be 1 or later");
    std::string kind;
    if (!(words >> kind)) fail("missing event kind");
    ScriptedEvent event;
    if (kind == "down" || kind == "move" || kind == "up") {
      double x = 0;
      double y = 0;
      if (!(words >> x >> y) || !std::isfinite(x) || !std::isfinite(y)) fail("expected X Y");
      if (std::fabs(x) > 1e6 || std::fabs(y) > 1e6) fail("position out of range");
      event.pointer.kind = kind == "down"   ? PointerEvent::Kind::kDown
                           : kind == "move" ? PointerEvent::Kind::kMove
                                            : PointerEvent::Kind::kUp;
      event.pointer.x = x;
      event.pointer.y = y;
    } else if (kind == "close-dialog") {
      event.kind = ScriptedEvent::Kind::kCloseDialog;
    } else if (kind == "close-ad") {
      event.kind = ScriptedEvent::Kind::kCloseAd;
    } else {
      fail("unknown event kind \"" + kind + "\"");
    }
    // Leftover words are an error for every kind, so "close-ad 10 20" is refused.
    std::string extra;
    if (words >> extra) fail("unexpected \"" + extra + "\"");
    script.by_frame_[frame].push_back(event);
  }
  return script;
}

const std::vector<ScriptedEvent>& InputScript::events_for(long frame) const {
  // The result is a reference, so the empty answer has to outlive the call.
  static const std::vector<ScriptedEvent> kNone;
  const auto it = by_frame_.find(frame);
  return it == by_frame_.end() ? kNone : it->second;
}

// The map's last key is the highest frame; 0 can't be mistaken for one, since parse refuses frame
// 0.
long InputScript::last_frame() const { return by_frame_.empty() ? 0 : by_frame_.rbegin()->first; }

}  // namespace rp
