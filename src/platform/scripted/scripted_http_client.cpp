/*
 * Plays back HTTP replies from a parsed script against a frame counter. The constructor sorts the
 * replies once, and poll() moves a single cursor through them, so each line is looked at once.
 * get() only records the address, and begin_frame() sets the frame that poll() compares against.
 */
#include "platform/scripted/scripted_http_client.h"

#include <algorithm>
#include <utility>

#include "files/text_file.h"

namespace rp {

namespace {
constexpr std::size_t kMaxScriptBytes = std::size_t{64} << 20;
}  // namespace

std::unique_ptr<ScriptedHttpClient> ScriptedHttpClient::load(const std::string& path,
                                                             std::string* error) {
  std::string text;
  std::string problem;
  if (!read_text_file(path, kMaxScriptBytes, &text, &problem)) {
    *error = path + ": the HTTP reply script " + problem;
    return nullptr;
  }
  return parse(text, path, error);
}

std::unique_ptr<ScriptedHttpClient> ScriptedHttpClient::parse(const std::string& text,
                                                              const std::string& name,
                                                              std::string* error) {
  std::vector<ScriptedReply> replies;
  if (!parse_reply_script(text, name, &replies, error)) return nullptr;
  return std::make_unique<ScriptedHttpClient>(std::move(replies));
}

ScriptedHttpClient::ScriptedHttpClient(std::vector<ScriptedReply> replies)
    : replies_(std::move(replies)) {
  // Stable, so that two lines of frame 5 keep their file order; poll() needs ascending frames
  // because it stops at the first line not yet due.
  std::stable_sort(
      replies_.begin(), replies_.end(),
      [](const ScriptedReply& a, const ScriptedReply& b) { return a.frame < b.frame; });
}

void ScriptedHttpClient::begin_frame(long frame) { frame_ = frame; }

int ScriptedHttpClient::get(const std::string& url) {
  urls_.push_back(url);
  return static_cast<int>(urls_.size());
}

std::vector<HttpReply> ScriptedHttpClient::poll() {
  std::vector<HttpReply> delivered;
  const int last_id = static_cast<int>(urls_.size());
  for (; next_ < replies_.size() && replies_[next_].frame <= frame_; ++next_) {
    const ScriptedReply& line = replies_[next_];
    const int id = line.id.value_or(last_id);
    // Skipping still advances next_, so later polls do not retry the line. Before the first
    // request last_id is 0, which drops lines without an id here too.
    if (id < 1 || id > last_id) continue;  // no such request yet: nobody gets it
    delivered.push_back(HttpReply{id, line.status, line.body});
  }
  return delivered;
}

}  // namespace rp
