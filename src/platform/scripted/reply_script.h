#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rp {

// One line of an HTTP reply script: at the start of `frame`, a reply with
// `status` and `body` to request `id`, or, with no id, to the most recent one.
struct ScriptedReply {
  long frame = 0;
  std::optional<int> id;
  int status = 0;
  std::string body;
};

// Parses a reply script, one reply a line:
//   FRAME [id=N] STATUS [BODY]
// FRAME >= 0; N >= 1; STATUS 0 (complete), 1 (still receiving) or negative
// (failed). BODY is the rest of the line after one space, with the escapes
// \n, \r and \\. Blank lines and lines starting with '#' are skipped.
// On a malformed line returns false and sets `error` to "NAME:LINE: what".
bool parse_reply_script(const std::string& text, const std::string& name,
                        std::vector<ScriptedReply>* replies, std::string* error);

}  // namespace rp
