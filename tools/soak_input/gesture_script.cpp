#include "gesture_script.h"

#include <algorithm>
#include <sstream>

#include "seeded_random.h"

namespace rp {

namespace {

// The view, in design pixels, and where its controls are.
constexpr int kViewWidth = 720;
constexpr int kViewHeight = 1280;

struct Area {
  int left, top, right, bottom;
};
constexpr Area kHeader{12, 4, 704, 168};      // the two rows of region buttons
constexpr Area kSliders{170, 246, 570, 410};  // tempo and volume bars
constexpr Area kStop{590, 280, 710, 376};
constexpr Area kPads{0, 418, kViewWidth - 1, kViewHeight - 1};
constexpr Area kAnywhere{0, 0, kViewWidth - 1, kViewHeight - 1};
constexpr int kAdCloseX = 660;
constexpr int kAdCloseY = 60;

struct Point {
  int x, y;
};

Point point_in(SeededRandom& random, const Area& area) {
  return {random.between(area.left, area.right), random.between(area.top, area.bottom)};
}

// Most presses land where something reacts to them.
Point biased_point(SeededRandom& random) {
  const int pick = random.between(0, 99);
  if (pick < 30) return point_in(random, kHeader);
  if (pick < 50) return point_in(random, kSliders);
  if (pick < 58) return point_in(random, kStop);
  if (pick < 63) return {kAdCloseX, kAdCloseY};
  if (pick < 93) return point_in(random, kPads);
  return point_in(random, kAnywhere);
}

int clamp_x(int x) { return std::clamp(x, 0, kViewWidth - 1); }
int clamp_y(int y) { return std::clamp(y, 0, kViewHeight - 1); }

class ScriptBuilder {
 public:
  ScriptBuilder(std::uint64_t seed, long frames) : random_(seed), last_(frames) {}

  std::vector<ScriptEvent> build() {
    long frame = random_.between(1, 30);
    while (frame <= last_) frame = gesture(frame) + random_.between(2, 45);
    return std::move(events_);
  }

 private:
  // Adds one gesture starting at the frame; returns the frame it ends in.
  long gesture(long frame) {
    const int pick = random_.between(0, 99);
    if (pick < 4) {
      add(frame, "close-ad", 0, 0);
      return frame;
    }
    if (pick < 55) return tap(frame);
    if (pick < 70) return vertical_drag(frame);
    if (pick < 85) return slider_drag(frame);
    return hold(frame);
  }

  long tap(long frame) {
    const Point p = biased_point(random_);
    add(frame, "down", p.x, p.y);
    const long up = frame + random_.between(1, 8);
    add(up, "up", p.x, p.y);
    return up;
  }

  long hold(long frame) {
    const Point p = biased_point(random_);
    add(frame, "down", p.x, p.y);
    const long up = frame + random_.between(30, 240);
    add(up, "up", p.x, p.y);
    return up;
  }

  // Scrolls the view; the finger goes down a little more often than up so
  // that the view keeps coming back to the region buttons at the top.
  long vertical_drag(long frame) {
    Point p = point_in(random_, kAnywhere);
    const int sign = random_.percent(60) ? 1 : -1;
    const int distance = random_.between(40, 1100);
    return drag(frame, p, 0, sign * distance);
  }

  long slider_drag(long frame) {
    const Point p = point_in(random_, kSliders);
    return drag(frame, p, random_.between(-400, 400), random_.between(-20, 20));
  }

  long drag(long frame, Point from, int dx, int dy) {
    add(frame, "down", from.x, from.y);
    const int moves = random_.between(3, 14);
    for (int i = 1; i <= moves; ++i) {
      frame += random_.between(1, 3);
      add(frame, "move", clamp_x(from.x + dx * i / moves), clamp_y(from.y + dy * i / moves));
    }
    frame += random_.between(0, 3);
    add(frame, "up", clamp_x(from.x + dx), clamp_y(from.y + dy));
    return frame;
  }

  // A gesture cut by the end of the run still lets go of the pointer.
  void add(long frame, const char* kind, int x, int y) {
    const std::string name = kind;
    if (frame > last_) {
      if (!pointer_down_) return;
      frame = last_;
      if (name != "up") return add(frame, "up", last_x_, last_y_);
    }
    if (name == "close-ad") {
      events_.push_back({frame, name});
      return;
    }
    pointer_down_ = name != "up";
    last_x_ = x;
    last_y_ = y;
    events_.push_back({frame, name, x, y});
  }

  SeededRandom random_;
  long last_;
  bool pointer_down_ = false;
  int last_x_ = 0;
  int last_y_ = 0;
  std::vector<ScriptEvent> events_;
};

}  // namespace

std::vector<ScriptEvent> soak_gestures(std::uint64_t seed, long frames) {
  if (frames < 1) return {};
  return ScriptBuilder(seed, frames).build();
}

std::string format_script(const std::vector<ScriptEvent>& events, std::uint64_t seed) {
  std::ostringstream out;
  out << "# soak_input --seed " << seed << ": seeded random gestures\n";
  for (const ScriptEvent& e : events) {
    out << e.frame << ' ' << e.kind;
    if (e.kind != "close-ad") out << ' ' << e.x << ' ' << e.y;
    out << '\n';
  }
  return out.str();
}

}  // namespace rp
