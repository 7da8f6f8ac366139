#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "headless_run.h"

namespace rp::test {

// Every advertising-service record that reaches a screen holding the banner
// placement and has a "type" gives one debug-log line in the same frame,
// "AdMob: " and the record as one JSON object, in the order the records came
// (the trace lists the frame's records as they are taken from the service,
// then the lines their handlers write); a record without "type", or one that
// reaches a screen without the placement, gives no line.
inline void expect_typed_records_logged(const HeadlessRun& run) {
  const std::string prefix = "AdMob: ";
  for (const Json& frame : run.trace()) {
    const long f = frame.at("frame");
    SCOPED_TRACE("frame " + std::to_string(f));
    const bool placed = !run.instances(f, "Obj_AdMob_Banner_down").empty();
    std::vector<std::pair<std::size_t, Json>> typed;
    std::vector<std::pair<std::size_t, std::string>> lines;
    const Json& calls = frame.at("calls");
    for (std::size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].at("op") == "log") lines.emplace_back(i, calls[i].at("text"));
      if (calls[i].at("op") != "ads_event") continue;
      const Json& record = calls[i].at("record");
      if (placed && record.is_object() && record.contains("type")) typed.emplace_back(i, record);
    }
    ASSERT_EQ(lines.size(), typed.size()) << frame.at("calls").dump();
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const auto& [at, text] = lines[k];
      EXPECT_GT(at, typed[k].first);
      ASSERT_EQ(text.rfind(prefix, 0), 0u) << text;
      EXPECT_EQ(text.find('\n'), std::string::npos) << text;
      EXPECT_EQ(Json::parse(text.substr(prefix.size())), typed[k].second) << text;
    }
  }
}

}  // namespace rp::test
