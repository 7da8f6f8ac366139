#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "headless_run.h"

namespace rp::test {

// One line of an input script: FRAME KIND X Y (view pixels).
inline std::string pointer_event(long frame, const char* kind, double x, double y) {
  std::ostringstream s;
  s << frame << ' ' << kind << ' ' << x << ' ' << y << '\n';
  return s.str();
}

// A press in `frame` and a release one frame later, at the same point.
inline std::string tap(long frame, std::pair<double, double> at) {
  return pointer_event(frame, "down", at.first, at.second) +
         pointer_event(frame + 1, "up", at.first, at.second);
}

// A one-frame run of `screen` with no input, made once per test process, for
// looking up where its instances stand.
inline const HeadlessRun& screen_look(const std::string& screen) {
  static std::map<std::string, std::unique_ptr<HeadlessRun>> looks;
  auto& look = looks[screen];
  if (!look) {
    look = std::make_unique<HeadlessRun>();
    look->start_screen(screen).frames(1);
    EXPECT_EQ(look->run(), 0) << look->stderr_text();
  }
  return *look;
}

// View-pixel centre of the first instance of `type` on `screen` at entry.
inline std::pair<double, double> where(const std::string& screen, const std::string& type) {
  return screen_look(screen).centre_in_view(1, type);
}

// View-pixel centre of the first numbered pad of `screen`'s grid at entry.
inline std::pair<double, double> first_pad(const std::string& screen) {
  for (const Json& i : screen_look(screen).frame(1).at("instances")) {
    if (i.at("image") == "pad_area") return where(screen, i.at("type"));
  }
  ADD_FAILURE() << "no numbered pad on " << screen;
  return {0, 0};
}

// The sound asset index of the click sound, from the data's sound list.
inline int click_sound_index() {
  std::ifstream in(source_data_dir() / "sounds.json");
  const Json sounds = Json::parse(in);
  for (const Json& s : sounds.at("sounds")) {
    if (s.at("name") == "klick_crash") return s.at("index");
  }
  ADD_FAILURE() << "klick_crash is not in sounds.json";
  return -1;
}

// The ops of frame `frame` that belong to `ops`, in order.
inline std::vector<std::string> ops_among(const HeadlessRun& run, long frame,
                                          const std::set<std::string>& ops) {
  std::vector<std::string> out;
  for (const Json& c : run.calls(frame)) {
    const std::string op = c.at("op");
    if (ops.count(op) != 0) out.push_back(op);
  }
  return out;
}

}  // namespace rp::test
