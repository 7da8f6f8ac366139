/*
 * Acts as an advertising service inside the app, showing the house adverts in turn. tick() sets
 * the frame that loading, banner rotation and the records all go by. What happens is reported as a
 * record through a queue, and poll_events() returns it only once a later frame has begun. Drawing
 * and pointer handling share the showing flags and the current gesture.
 */
#include "overlays/local_ads/local_ad_service.h"

#include <utility>

#include "overlays/local_ads/ad_layout.h"

namespace rp {

namespace {
constexpr const char* kInterstitialUnit = "interstitial";
constexpr const char* kBannerUnit = "banner";
}  // namespace

LocalAdService::LocalAdService(const SpriteTable& sprites, Device& device,
                               const std::vector<LinkRow>& house_apps,
                               const std::string& store_address, LoadBehaviour behaviour)
    : device_(device),
      artwork_(sprites),
      adverts_(make_house_adverts(house_apps, sprites, store_address)),
      behaviour_(behaviour) {}

const HouseAdvert* LocalAdService::advert_at(std::size_t index) const {
  // The counters only grow and wrap here: with three adverts, index 4 gives the second. The empty
  // check also avoids a division by zero.
  return adverts_.empty() ? nullptr : &adverts_[index % adverts_.size()];
}

AdRecord LocalAdService::record(const char* type, const char* ad_unit) const {
  AdRecord r = AdRecord::object();
  r["type"] = type;
  if (ad_unit != nullptr) r["ad_unit"] = ad_unit;
  r["frame"] = frame_;
  return r;
}

// Filed under the current frame, so a poll before the next tick() does not return it yet.
void LocalAdService::report(AdRecord record) { records_.add(frame_, std::move(record)); }

void LocalAdService::init() {
  AdRecord r = record("initialized");
  r["adapter"] = "local";
  report(std::move(r));
}

void LocalAdService::load_interstitial() {
  // One advert at a time: a request while one is loading or waiting to be shown is dropped without
  // a record.
  if (loaded_ || loading_) return;
  loading_ = true;
  load_due_frame_.reset();
  // With no delay the due frame stays empty and loading_ stays set, so the load never completes
  // and later requests are dropped as well.
  if (behaviour_.delay_frames) load_due_frame_ = frame_ + *behaviour_.delay_frames;
  // A delay of 0 completes within the request itself; its record still waits for the next frame.
  if (load_due_frame_ && *load_due_frame_ <= frame_) complete_load();
}

void LocalAdService::complete_load() {
  loading_ = false;
  load_due_frame_.reset();
  loaded_ = true;
  // The app is picked at load time and kept for the showing, so the loaded and shown records name
  // the same one.
  loaded_app_ = next_interstitial_app_++;
  AdRecord r = record("interstitial_loaded", kInterstitialUnit);
  if (const HouseAdvert* advert = advert_at(loaded_app_)) r["app"] = advert->title;
  report(std::move(r));
}

void LocalAdService::show_interstitial() {
  if (!loaded_) {
    report(record("interstitial_not_ready", kInterstitialUnit));
    return;
  }
  // A shown advert is used up; the app asks for the next one itself.
  loaded_ = false;
  interstitial_showing_ = true;
  shown_app_ = loaded_app_;
  // Drops a press already under way, so that its release does not count as a click on the advert
  // that has just appeared.
  gesture_ = Gesture::kNone;
  AdRecord r = record("interstitial_shown", kInterstitialUnit);
  if (const HouseAdvert* advert = advert_at(shown_app_)) r["app"] = advert->title;
  report(std::move(r));
}

void LocalAdService::close_interstitial() {
  // Keeps it to one closed record for each showing.
  if (!interstitial_showing_) return;
  interstitial_showing_ = false;
  report(record("interstitial_closed", kInterstitialUnit));
}

void LocalAdService::create_banner(int size_kind, int position) {
  // One strip at most: a second creation reloads it with the next app.
  if (banner_showing_) ++banner_app_;
  banner_showing_ = true;
  // A new or reloaded banner gets a full rotation period from this frame.
  banner_since_frame_ = frame_;
  banner_size_ = size_kind;
  banner_position_ = position;
  AdRecord r = record("banner_loaded", kBannerUnit);
  r["size"] = size_kind;
  r["position"] = position;
  if (const HouseAdvert* advert = advert_at(banner_app_)) r["app"] = advert->title;
  report(std::move(r));
}

void LocalAdService::remove_banner() {
  if (!banner_showing_) return;
  banner_showing_ = false;
  report(record("banner_removed", kBannerUnit));
}

std::vector<AdRecord> LocalAdService::poll_events() { return records_.take_before(frame_); }

void LocalAdService::tick(long frame) {
  // Set first, so that records made below carry the new frame.
  frame_ = frame;
  // Compares with >= so that a load still completes if the frame number jumps past its due frame.
  if (loading_ && load_due_frame_ && frame_ >= *load_due_frame_) complete_load();
  if (banner_showing_ && frame_ - banner_since_frame_ >= kBannerRotationFrames) {
    ++banner_app_;
    banner_since_frame_ = frame_;
    AdRecord r = record("banner_refreshed", kBannerUnit);
    r["size"] = banner_size_;
    r["position"] = banner_position_;
    if (const HouseAdvert* advert = advert_at(banner_app_)) r["app"] = advert->title;
    report(std::move(r));
  }
}

void LocalAdService::open_store(const HouseAdvert* advert, const char* record_type,
                                const char* ad_unit) {
  AdRecord r = record(record_type, ad_unit);
  // With no advert the click is still recorded, but without app and address, and nothing is
  // opened.
  if (advert != nullptr) {
    r["app"] = advert->title;
    r["url"] = advert->address;
  }
  report(std::move(r));
  if (advert != nullptr) device_.open_url(advert->address);
}

bool LocalAdService::handle_pointer(const PointerEvent& event) {
  // A down always starts a new gesture; one left open (no up seen) is over.
  if (event.kind == PointerEvent::Kind::kDown && !interstitial_showing_) gesture_ = Gesture::kNone;
  const bool interstitial_gesture =
      gesture_ == Gesture::kInterstitialBody || gesture_ == Gesture::kInterstitialClose;
  // The interstitial comes before the banner because it covers it. While it shows, or a gesture
  // begun on it is still open, events are taken here and none reach the banner.
  if (interstitial_showing_ || interstitial_gesture) {
    handle_interstitial_pointer(event);
    return true;
  }
  // A gesture begun on the strip is followed to its end even when the pointer leaves the strip.
  if (gesture_ == Gesture::kBanner) {
    handle_banner_pointer(event);
    return true;
  }
  if (banner_showing_ && event.kind == PointerEvent::Kind::kDown &&
      banner_strip(view_height_).contains(event)) {
    gesture_ = Gesture::kBanner;
    return true;
  }
  return false;
}

void LocalAdService::handle_interstitial_pointer(const PointerEvent& event) {
  switch (event.kind) {
    case PointerEvent::Kind::kDown:
      gesture_ = kAdCloseControl.contains(event) ? Gesture::kInterstitialClose
                                                 : Gesture::kInterstitialBody;
      break;
    case PointerEvent::Kind::kMove:
      break;
    case PointerEvent::Kind::kCancel:
      gesture_ = Gesture::kNone;
      break;
    case PointerEvent::Kind::kUp: {
      // Copied because the gesture is cleared before its start is compared with where it ended.
      const Gesture began = gesture_;
      gesture_ = Gesture::kNone;
      // A gesture that outlived its interstitial (closed by the harness)
      // only ends here.
      if (!interstitial_showing_) break;
      const bool on_close = kAdCloseControl.contains(event);
      // Start and end must agree: pressing the advert and releasing on the close control, or the
      // reverse, does nothing.
      if (began == Gesture::kInterstitialClose && on_close) {
        close_interstitial();
      } else if (began == Gesture::kInterstitialBody && !on_close) {
        open_store(advert_at(shown_app_), "interstitial_clicked", kInterstitialUnit);
      }
      break;
    }
  }
}

void LocalAdService::handle_banner_pointer(const PointerEvent& event) {
  if (event.kind == PointerEvent::Kind::kCancel) gesture_ = Gesture::kNone;
  if (event.kind != PointerEvent::Kind::kUp) return;
  gesture_ = Gesture::kNone;
  // A release off the strip, or after the banner was removed during the press, opens nothing.
  if (banner_showing_ && banner_strip(view_height_).contains(event)) {
    open_store(advert_at(banner_app_), "banner_clicked", kBannerUnit);
  }
}

void LocalAdService::draw(Renderer& renderer) {
  // Drawn first so that the interstitial lies over it.
  if (banner_showing_) artwork_.draw_banner(renderer, advert_at(banner_app_), view_height_);
  if (interstitial_showing_) {
    // The close control stays dimmed until the gesture ends, even if the pointer slides off it.
    artwork_.draw_interstitial(renderer, advert_at(shown_app_),
                               gesture_ == Gesture::kInterstitialClose, view_height_);
  }
}

}  // namespace rp
