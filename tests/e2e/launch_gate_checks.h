#pragma once

// Checks of the availability gate's conversation with the HTTP client, shared
// by the scripted-reply and the real-client tests.

#include <gtest/gtest.h>

#include <string>

#include "headless_run.h"

namespace rp::test {

inline constexpr const char* kUpdatingMessage = "التطبيق قيد التحديث, حاول في وقت اخر";
inline constexpr const char* kFlagPath = "/quembri/serveronoff/test.txt";
inline constexpr const char* kDefaultMaker = "https://www.quembri.com";

// The gate keeps one request at a time: the first GET goes out in frame 1, and
// every later one follows, in the same frame, a reply to the request before it
// that was not complete. All GETs ask for the same address.
inline ::testing::AssertionResult one_request_at_a_time(const HeadlessRun& run,
                                                        const std::string& url) {
  long current = -1;
  bool may_send = false;
  long frame_of_reply = -1;
  for (const Json& f : run.trace()) {
    const long frame = f.at("frame").get<long>();
    for (const Json& call : f.at("calls")) {
      const std::string op = call.at("op");
      if (op == "http_reply" && call.at("id").get<long>() == current &&
          call.at("status").get<long>() != 0) {
        may_send = true;
        frame_of_reply = frame;
      } else if (op == "http_reply" && call.at("id").get<long>() == current) {
        may_send = false;
      } else if (op == "http_get") {
        if (call.at("url") != url) {
          return ::testing::AssertionFailure()
                 << "frame " << frame << " asks for " << call.at("url");
        }
        if (current == -1) {
          if (frame != 1) return ::testing::AssertionFailure() << "first GET in frame " << frame;
        } else if (!may_send || frame_of_reply != frame) {
          return ::testing::AssertionFailure()
                 << "frame " << frame << " sends a GET while request " << current
                 << " is still the current one and unanswered";
        }
        const long id = call.at("id").get<long>();
        if (id == current) {
          return ::testing::AssertionFailure() << "frame " << frame << " reuses id " << id;
        }
        current = id;
        may_send = false;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

inline std::string flag_url(const std::string& maker = kDefaultMaker) { return maker + kFlagPath; }

}  // namespace rp::test
