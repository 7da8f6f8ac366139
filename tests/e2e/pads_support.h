#pragma once

// Helpers for the pad, slider and audio checks: where things stand on a
// screen, input lines that reach them, and the sound each pad type plays.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "headless_run.h"

namespace rp::test {

inline constexpr const char* kMarker = "cercle_red1";
// View y from which the advert banner takes gestures.
inline constexpr double kBannerTop = 1170;

// Frame 0 of a run started on `screen`: the placed instances, view and
// screen height. One short run per screen, kept for the whole test program.
inline const Json& screen_at_entry(const std::string& screen) {
  static std::map<std::string, Json> cache;
  auto it = cache.find(screen);
  if (it == cache.end()) {
    HeadlessRun run;
    run.start_screen(screen).frames(1);
    EXPECT_EQ(run.run(), 0) << run.stderr_text();
    it = cache.emplace(screen, run.frame(0)).first;
  }
  return it->second;
}

inline Json placed(const std::string& screen, const std::string& type) {
  for (const Json& i : screen_at_entry(screen).at("instances")) {
    if (i.at("type") == type) return i;
  }
  ADD_FAILURE() << "no " << type << " on " << screen;
  return Json{{"x", 0}, {"y", 0}, {"bbox", {0, 0, 0, 0}}};
}

// An instance's placed y at entry, in content coordinates.
inline double placed_y(const std::string& screen, const std::string& type) {
  return placed(screen, type).at("y").get<double>();
}

// The first content row at or below `from` that no instance's hit box
// covers at entry: somewhere a finger touches nothing.
inline double free_row(const std::string& screen, double from) {
  const Json& instances = screen_at_entry(screen).at("instances");
  for (double y = from;; y += 1) {
    const bool covered = std::any_of(instances.begin(), instances.end(), [y](const Json& i) {
      const auto& b = i.at("bbox");
      return b[2].get<double>() > b[0].get<double>() && y >= b[1].get<double>() &&
             y < b[3].get<double>();
    });
    if (!covered) return y;
  }
}

// The centre of an instance's hit box at entry, in content coordinates.
inline std::pair<double, double> placed_centre(const std::string& screen, const std::string& type) {
  const Json instance = placed(screen, type);
  const auto& b = instance.at("bbox");
  return {(b[0].get<double>() + b[2].get<double>()) / 2,
          (b[1].get<double>() + b[3].get<double>()) / 2};
}

// The catalogue's sound asset index for every pad type.
inline const std::map<std::string, int>& pad_sounds() {
  static const std::map<std::string, int> sounds = [] {
    std::ifstream in(source_data_dir() / "catalogue.json");
    const Json doc = Json::parse(in);
    std::map<std::string, int> out;
    for (const Json& row : doc.at("pads")) out[row.at("pad_type")] = row.at("sound");
    return out;
  }();
  return sounds;
}

inline std::string event(long frame, const char* kind, double x, double y) {
  std::ostringstream s;
  s << frame << ' ' << kind << ' ' << x << ' ' << y << '\n';
  return s.str();
}

// A tap: down in `frame`, up one frame later at the same point.
inline std::string tap(long frame, double x, double y) {
  return event(frame, "down", x, y) + event(frame + 1, "up", x, y);
}

// How to press a pad: the input that scrolls it into view (a drag in the
// left margin, which holds nothing that takes a press), then where to tap.
struct PadReach {
  std::string scroll;  // empty when the pad is in view at entry
  long press_frame;
  double x, y;    // view pixels of the tap
  double view_y;  // the view offset the scroll leaves
};

inline PadReach reach_pad(const std::string& screen, const std::string& type, long from_frame) {
  const Json& entry = screen_at_entry(screen);
  const Json pad = placed(screen, type);
  const auto& b = pad.at("bbox");
  const double cx = (b[0].get<double>() + b[2].get<double>()) / 2;
  const double cy = (b[1].get<double>() + b[3].get<double>()) / 2;
  const double view_y = entry.at("view_y");
  if (cy - view_y < kBannerTop - 80) return {"", from_frame, cx, cy - view_y, view_y};
  const double most = entry.at("screen_h").get<double>() - entry.at("view_h").get<double>();
  const double shift = std::min(cy - view_y - 640, most - view_y);
  const double start_y = kBannerTop - 70;
  PadReach reach{event(from_frame, "down", 6, start_y) +
                     event(from_frame + 1, "move", 6, start_y - shift) +
                     event(from_frame + 2, "up", 6, start_y - shift),
                 from_frame + 4, cx, cy - view_y - shift, view_y + shift};
  return reach;
}

inline int marker_count(const HeadlessRun& run, long frame) {
  return static_cast<int>(run.instances(frame, kMarker).size());
}

inline long index_of(const std::vector<Json>& calls, const std::string& op, long from = 0) {
  for (long i = from; i < static_cast<long>(calls.size()); ++i) {
    if (calls[i].at("op") == op) return i;
  }
  return -1;
}

inline long count_of(const std::vector<Json>& calls, const std::string& op) {
  return std::count_if(calls.begin(), calls.end(), [&](const Json& c) { return c.at("op") == op; });
}

// What a press on a pad does in its frame and the next: every sound stopped,
// then its loop started, `snd` set, the knobs acting on it after the start,
// no marker until the next frame, and then one at the pad's origin.
inline void expect_pad_press(const HeadlessRun& run, long frame, const std::string& type,
                             int sound) {
  SCOPED_TRACE("press on " + type + " in frame " + std::to_string(frame));
  const std::vector<Json> calls = run.calls(frame);
  EXPECT_EQ(count_of(calls, "stop_all"), 1) << Json(calls);
  EXPECT_EQ(count_of(calls, "play"), 1) << Json(calls);
  const long stop = index_of(calls, "stop_all");
  const long play = index_of(calls, "play");
  ASSERT_GE(play, 0);
  EXPECT_LT(stop, play) << "the loop must start after the stop";
  EXPECT_EQ(calls[play], (Json{{"op", "play"}, {"sound", sound}, {"loop", true}, {"priority", 1}}));
  for (const char* op : {"pitch", "gain"}) {
    EXPECT_EQ(count_of(calls, op), 1) << op;
    const long at = index_of(calls, op);
    EXPECT_GT(at, play) << op << " must act on the new loop, after its start";
    if (at >= 0) {
      EXPECT_EQ(calls[at].at("sound"), sound) << op;
    }
  }
  EXPECT_EQ(run.frame(frame).at("state").at("snd"), sound);
  EXPECT_EQ(marker_count(run, frame), 0) << "no marker in the frame of the press";
  const auto markers = run.instances(frame + 1, kMarker);
  ASSERT_EQ(markers.size(), 1u) << "one marker in the frame after the press";
  const Json pad = run.instance(frame + 1, type);
  EXPECT_EQ(markers[0].at("x"), pad.at("x"));
  EXPECT_EQ(markers[0].at("y"), pad.at("y"));
}

}  // namespace rp::test
