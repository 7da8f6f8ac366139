#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/scripted/reply_script.h"
#include "ports/http_client.h"

namespace rp {

// HttpClient for headless runs: requests go nowhere, and the replies come from
// a script (see reply_script.h). The frame loop calls `begin_frame(F)` at the
// start of frame F, before `poll()`; that poll then delivers the script's
// lines of frames up to F, in the order of frames and, within a frame, of the
// file. A line is resolved at that moment: without an id it goes to the most
// recent request made so far, with id=N to request N if it was made; a line
// that names no request made yet is delivered to nobody and dropped.
class ScriptedHttpClient final : public HttpClient {
 public:
  // Null and `error` ("FILE:LINE: what", or "FILE: cannot read") on failure.
  static std::unique_ptr<ScriptedHttpClient> load(const std::string& path, std::string* error);
  // `name` stands for the file in error messages.
  static std::unique_ptr<ScriptedHttpClient> parse(const std::string& text, const std::string& name,
                                                   std::string* error);

  explicit ScriptedHttpClient(std::vector<ScriptedReply> replies);

  void begin_frame(long frame);
  int get(const std::string& url) override;
  std::vector<HttpReply> poll() override;

  // The address of every request made, request id N at index N - 1.
  const std::vector<std::string>& urls() const { return urls_; }

 private:
  std::vector<ScriptedReply> replies_;  // sorted by frame, file order kept within a frame
  std::size_t next_ = 0;
  long frame_ = 0;
  std::vector<std::string> urls_;
};

}  // namespace rp
