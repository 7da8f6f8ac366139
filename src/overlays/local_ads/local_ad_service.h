#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/link_table.h"
#include "overlays/local_ads/ad_artwork.h"
#include "overlays/local_ads/deferred_records.h"
#include "overlays/local_ads/house_advert.h"
#include "overlays/local_ads/load_behaviour.h"
#include "overlays/view_rect.h"
#include "ports/ads.h"
#include "ports/device.h"
#include "ports/overlay.h"
#include "runtime/sprite_table.h"

namespace rp {

// The advertising service of the desktop build, where no mobile advertising
// SDK runs. It behaves like one, with house adverts for the maker's apps,
// on frame counts only, so a headless run is the same every time.
//
// Frames: the frame loop calls tick(F) at the start of frame F, before
// poll_events() and the app's handlers. Then
// - an interstitial requested in frame F is loaded in frame F + delay, that
//   is interstitial_loaded() is true from the handlers of that frame on
//   (`loaded`: F + 1; `after:0`: at once);
// - every record made in frame F (by a call or by tick(F)) is returned by the
//   first poll_events() after tick(F + 1).
// Pointer events and close_interstitial() are input of the frame being
// started, whether the loop hands them over before its tick or between its
// tick and its poll: a click in frame F is reported in frame F + 1 either way.
class LocalAdService final : public AdService, public Overlay {
 public:
  static constexpr long kBannerRotationFrames = 1800;  // 30 s

  LocalAdService(const SpriteTable& sprites, Device& device, const std::vector<LinkRow>& house_apps,
                 const std::string& store_address, LoadBehaviour behaviour);

  // AdService
  void init() override;
  void load_interstitial() override;
  bool interstitial_loaded() override { return loaded_; }
  void show_interstitial() override;
  void create_banner(int size_kind, int position) override;
  void remove_banner() override;
  std::vector<AdRecord> poll_events() override;

  // Overlay: the interstitial is modal; the banner takes only the gestures
  // that begin in its strip.
  [[nodiscard]] bool modal() const override { return interstitial_showing_; }
  bool handle_pointer(const PointerEvent& event) override;
  void tick(long frame) override;
  void set_view_height(double height) override { view_height_ = height; }
  void draw(Renderer& renderer) override;

  // The harness's `close-ad`: closes a shown interstitial.
  void close_interstitial();
  [[nodiscard]] bool interstitial_showing() const { return interstitial_showing_; }
  [[nodiscard]] bool banner_showing() const { return banner_showing_; }

 private:
  double view_height_ = kViewHeight;
  enum class Gesture { kNone, kInterstitialBody, kInterstitialClose, kBanner };

  void complete_load();
  void handle_interstitial_pointer(const PointerEvent& event);
  void handle_banner_pointer(const PointerEvent& event);
  void open_store(const HouseAdvert* advert, const char* record_type, const char* ad_unit);
  [[nodiscard]] const HouseAdvert* advert_at(std::size_t index) const;
  AdRecord record(const char* type, const char* ad_unit = nullptr) const;
  void report(AdRecord record);

  Device& device_;
  AdArtwork artwork_;
  std::vector<HouseAdvert> adverts_;
  LoadBehaviour behaviour_;
  DeferredRecords records_;
  long frame_ = 0;  // the frame being run: 0 until the first tick

  bool loading_ = false;
  std::optional<long> load_due_frame_;  // nullopt while loading: never completes
  bool loaded_ = false;
  std::size_t next_interstitial_app_ = 0;
  std::size_t loaded_app_ = 0;

  bool interstitial_showing_ = false;
  std::size_t shown_app_ = 0;

  bool banner_showing_ = false;
  std::size_t banner_app_ = 0;
  long banner_since_frame_ = 0;
  int banner_size_ = 0;
  int banner_position_ = 0;

  Gesture gesture_ = Gesture::kNone;
};

}  // namespace rp
