/*
 * Checks a client that answers HTTP requests from a text script instead of a network. A script
 * line names a frame, optionally a request id, then a status and a body; parse() turns the text
 * into a client or reports an error. The tests play the part of a frame loop: begin_frame(),
 * poll(), then get(), with ids counting from 1 in the order of the calls.
 */
#include "platform/scripted/scripted_http_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_folder.h"

namespace rp {

// Found by argument lookup, for comparing and printing deliveries.
bool operator==(const HttpReply& a, const HttpReply& b) {
  return a.id == b.id && a.status == b.status && a.body == b.body;
}

void PrintTo(const HttpReply& reply, std::ostream* out) {
  *out << "{id " << reply.id << ", status " << reply.status << ", body \"" << reply.body << "\"}";
}

namespace {

// One frame of a run: what poll() delivers at its start, then how many
// requests the app makes in it.
struct Frame {
  long frame;
  std::vector<HttpReply> delivered;
  int requests = 0;
};

struct Case {
  std::string name;
  std::string script;
  std::vector<Frame> frames;
};

TEST(ScriptedHttpClient, DeliversEachLineAtTheStartOfItsFrame) {
  // A row holds a script, then its frames. In the second row request 1 goes out in frame 1 and
  // request 2 in frame 3, so the line for frame 4, which names no id, answers request 2.
  const std::vector<Case> cases = {
      {"to the most recent request", "5 0 1\n", {{1, {}, 1}, {4, {}}, {5, {{1, 0, "1"}}}, {6, {}}}},
      {"most recent at delivery time", "4 0 a\n", {{1, {}, 1}, {3, {}, 1}, {4, {{2, 0, "a"}}}}},
      {"to a request by id",
       "4 id=1 -1\n4 id=2 0 b\n",
       {{1, {}, 2}, {4, {{1, -1, ""}, {2, 0, "b"}}}}},
      {"escapes", "2 0 a\\nb\\r\\\\c\\\\n\n", {{1, {}, 1}, {2, {{1, 0, "a\nb\r\\c\\n"}}}}},
      {"body is the rest after one space",
       "2 0  two  spaces \n",
       {{1, {}, 1}, {2, {{1, 0, " two  spaces "}}}}},
      {"no body", "2 0\n3 -2\n", {{1, {}, 1}, {2, {{1, 0, ""}}}, {3, {{1, -2, ""}}}}},
      {"still receiving passes through", "2 1 part\n", {{1, {}, 1}, {2, {{1, 1, "part"}}}}},
      {"a body with a hash",
       "2 0 #1 not a comment\n",
       {{1, {}, 1}, {2, {{1, 0, "#1 not a comment"}}}}},
      {"before any request: nobody", "1 0 1\n", {{1, {}, 1}, {2, {}}, {3, {}}}},
      {"frame 0: nobody", "0 0 1\n", {{0, {}, 0}, {1, {}, 1}, {2, {}}}},
      {"id not yet sent at that frame: nobody",
       "2 id=2 0\n",
       {{1, {}, 1}, {2, {}}, {3, {}, 1}, {4, {}}}},
      {"several lines of a frame in file order, file not in frame order",
       "3 0 late\n2 -1 x\n2 0 y\n",
       {{1, {}, 1}, {2, {{1, -1, "x"}, {1, 0, "y"}}}, {3, {{1, 0, "late"}}}}},
      {"a frame without begin_frame is caught up later",
       "2 0 a\n3 0 b\n",
       {{1, {}, 1}, {3, {{1, 0, "a"}, {1, 0, "b"}}}}},
      {"comments, blank lines, CRLF, blanks around fields",
       "# replies\n\n   \r\n  # indented comment\r\n  2   id=1   0 ok\r\n",
       {{1, {}, 1}, {2, {{1, 0, "ok"}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto client = ScriptedHttpClient::parse(c.script, "replies.txt", &error);
    ASSERT_TRUE(client) << error;
    // `made` predicts the id that get() returns; a new client starts again from 1.
    int made = 0;
    for (const Frame& frame : c.frames) {
      SCOPED_TRACE("frame " + std::to_string(frame.frame));
      client->begin_frame(frame.frame);
      // Polling comes before this frame's requests. With the script line `1 0 1`, frame 1 has no
      // request yet when it is polled, so the reply goes to nobody and isn't kept for request 1.
      EXPECT_EQ(client->poll(), frame.delivered);
      EXPECT_TRUE(client->poll().empty()) << "a second poll in a frame delivers nothing new";
      for (int i = 0; i < frame.requests; ++i) {
        ++made;
        EXPECT_EQ(client->get("https://x/" + std::to_string(made)), made);
      }
    }
  }
}

TEST(ScriptedHttpClient, KeepsTheAddressOfEachRequest) {
  ScriptedHttpClient client({});
  client.get("https://a/1");
  client.get("https://b/2");
  EXPECT_EQ(client.urls(), (std::vector<std::string>{"https://a/1", "https://b/2"}));
}

TEST(ScriptedHttpClient, RejectsMalformedLinesNamingFileAndLine) {
  const std::vector<std::string> bad_lines = {
      "x 0",    "-1 0",       "5",         "5 id=0 0",  "5 id=x 0",
      "5 id=1", "5 2",        "5 abc",     "5 0x1",     "5 +0",
      "1.5 0",  "5 0 bad\\q", "5 0 end\\", "5 id=-1 0", "99999999999999999999 0",
  };
  for (const std::string& line : bad_lines) {
    SCOPED_TRACE(line);
    std::string error;
    // The bad line stands third, after a comment and a valid line, so the expected number 3 shows
    // that comment lines count too.
    EXPECT_FALSE(ScriptedHttpClient::parse("# first\n1 0 fine\n" + line + "\n", "r.txt", &error));
    // rfind with position 0 looks at the start alone, which makes it a prefix test.
    EXPECT_EQ(error.rfind("r.txt:3: ", 0), 0u) << error;
    // The prefix by itself is not enough: a reason has to follow it.
    EXPECT_GT(error.size(), std::string("r.txt:3: ").size());
  }
}

TEST(ScriptedHttpClient, LoadsAFileAndReportsAnUnreadableOne) {
  test::TempFolder folder;
  const std::string path = (folder.path() / "replies.txt").string();
  test::write_file(path, "2 0 1\n");
  std::string error;
  auto client = ScriptedHttpClient::load(path, &error);
  ASSERT_TRUE(client) << error;
  client->get("https://x/");
  client->begin_frame(2);
  EXPECT_EQ(client->poll(), (std::vector<HttpReply>{{1, 0, "1"}}));

  // The second path is a directory: it exists but can't be read as text. No script line is at
  // fault in either case, so the check asks for the path and a colon but no line number.
  for (const std::string& bad :
       {(folder.path() / "missing.txt").string(), folder.path().string()}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ScriptedHttpClient::load(bad, &error));
    EXPECT_EQ(error.rfind(bad + ":", 0), 0u) << error;
  }
  // The same file is overwritten, its second line now malformed; load() must report that line
  // under the full path.
  test::write_file(path, "2 0 1\nbad\n");
  EXPECT_FALSE(ScriptedHttpClient::load(path, &error));
  EXPECT_EQ(error.rfind(path + ":2: ", 0), 0u) << error;
}

}  // namespace
}  // namespace rp
