// The HTTP reply script of headless runs: `FRAME [id=N] STATUS [BODY]` a line.
// A script that parses is then played against a few requests.
#include <string>

#include "fuzz_target.h"
#include "platform/scripted/scripted_http_client.h"

namespace rp::fuzz {

int reply_script_one_input(const std::uint8_t* data, std::size_t size) {
  const std::string text(as_text(data, size));
  std::string error;
  auto client = ScriptedHttpClient::parse(text, "fuzzed.txt", &error);
  if (!client) {
    expect(error.rfind("fuzzed.txt:", 0) == 0, "an error that names no file: " + error);
    return 0;
  }
  std::vector<ScriptedReply> replies;
  expect(parse_reply_script(text, "fuzzed.txt", &replies, &error), "parsed only once");
  for (const ScriptedReply& reply : replies) {
    expect(reply.frame >= 0 && reply.status <= 1 && (!reply.id || *reply.id >= 1),
           "accepted a line out of range");
  }
  std::size_t delivered = 0;
  for (long frame = 0; frame < 3; ++frame) {
    client->begin_frame(frame);
    client->get("https://example.test/" + std::to_string(frame));
    for (const HttpReply& reply : client->poll()) {
      expect(reply.id >= 1 && reply.id <= static_cast<int>(client->urls().size()),
             "a reply to a request not made");
      ++delivered;
    }
  }
  client->begin_frame(1L << 62);
  delivered += client->poll().size();
  expect(delivered <= replies.size(), "more replies delivered than scripted");
  return 0;
}

}  // namespace rp::fuzz
