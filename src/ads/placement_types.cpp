/*
 * Registers the object types whose creation on a screen drives the ad service, plus one whose
 * press and draw handlers do nothing. The handlers hold the context by reference and look up its
 * services when they run. The services may therefore be filled in after registration, but the
 * context must outlive the registered types.
 */
#include "ads/placement_types.h"

namespace rp {

namespace {

ObjectType banner_placement(HandlerContext& context) {
  ObjectType type{.name = "Obj_AdMob_Banner_down"};
  type.on_create = [&context](Instance& self) {
    self.text["status"] = "UNKNOWN";
    self.text["type"] = "UNKNOWN";
    self.num["banner_type"] = kBannerSizeKind;
    self.text["text"] = "Banner";
    self.num["displayHeight"] = context.display_height;
    self.num["pressed"] = 0;
    self.num["bottom"] = 0;
    context.services.ads->create_banner(static_cast<int>(self.num["banner_type"]), kBannerPosition);
  };
  type.on_ad_event = [&context](Instance&, const AdRecord& record) {
    // Ad events that are not a JSON object with a type are dropped without a log line.
    if (!record.is_object() || !record.contains("type")) return;
    // The encoder escapes quotes and line breaks, and replaces bytes that are
    // not UTF-8, so that one record is always one line.
    context.services.log->line(
        "AdMob: " + record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  };
  return type;
}

ObjectType interstitial_placement(HandlerContext& context) {
  ObjectType type{.name = "Obj_AdMob_Interstitial"};
  type.on_create = [&context](Instance&) {
    AdService& ads = *context.services.ads;
    // The banner goes first, whether or not an interstitial is ready. When none is loaded this
    // instance only asks for one and shows nothing itself.
    ads.remove_banner();
    if (ads.interstitial_loaded()) {
      ads.show_interstitial();
    } else {
      ads.load_interstitial();
    }
  };
  return type;
}

}  // namespace

void register_advert_types(TypeRegistry& types, HandlerContext& context) {
  types.add(banner_placement(context));
  types.add(interstitial_placement(context));
  ObjectType inert{.name = "show_ads_video_eah_5", .steady_look = true};
  inert.on_any_press = [](Instance&) {};
  inert.on_draw = [](Instance&) {};
  types.add(std::move(inert));
}

}  // namespace rp
