#pragma once

#include <memory>
#include <vector>

#include "overlay_fakes.h"
#include "overlays/local_ads/local_ad_service.h"

namespace rp::test {

inline constexpr const char* kStore = "https://store.example";
inline constexpr const char* kVelmoraPage =
    "https://store.example/store/apps/details?id=com.quembri.velmora";
inline constexpr const char* kTriskodalPage =
    "https://store.example/store/apps/details?id=com.quembri.triskodal";

struct Delivered {
  long frame;  // the frame whose poll returned it
  AdRecord record;
};

inline PointerEvent down(double x, double y) { return {PointerEvent::Kind::kDown, x, y}; }
inline PointerEvent move(double x, double y) { return {PointerEvent::Kind::kMove, x, y}; }
inline PointerEvent up(double x, double y) { return {PointerEvent::Kind::kUp, x, y}; }

// A service with the house rows and the frame loop's part: tick, then poll.
class AdHarness {
 public:
  explicit AdHarness(LoadBehaviour behaviour = LoadBehaviour{1})
      : service(
            std::make_unique<LocalAdService>(sprites, device, house_rows(), kStore, behaviour)) {}

  // Starts frame `frame` as the frame loop does.
  void begin_frame(long frame) {
    service->tick(frame);
    for (AdRecord& r : service->poll_events()) delivered.push_back({frame, std::move(r)});
  }
  void run_frames(long first, long last) {
    for (long f = first; f <= last; ++f) begin_frame(f);
  }
  // Press and release at one point; both must be taken or neither.
  bool tap(double x, double y) {
    const bool taken_down = service->handle_pointer(down(x, y));
    const bool taken_up = service->handle_pointer(up(x, y));
    EXPECT_EQ(taken_down, taken_up);
    return taken_down;
  }
  [[nodiscard]] std::vector<std::string> delivered_types() const {
    std::vector<std::string> types;
    for (const Delivered& d : delivered) types.push_back(d.record.value("type", ""));
    return types;
  }
  [[nodiscard]] const AdRecord* last_of_type(const std::string& type) const {
    for (auto it = delivered.rbegin(); it != delivered.rend(); ++it) {
      if (it->record.value("type", "") == type) return &it->record;
    }
    return nullptr;
  }

  SpriteTable sprites = overlay_sprites();
  FakeDevice device;
  std::unique_ptr<LocalAdService> service;
  std::vector<Delivered> delivered;
};

}  // namespace rp::test
