/*
 * Owns the message dialog and the local advert service together, and shares both with the platform
 * bundle. The raw list handed to the frame loop owns nothing and relies on the shared pointers
 * kept beside it.
 */
#include "app/app_overlays.h"

#include <utility>

#include "app/platform_bundle.h"

namespace rp {

// The list is declared after both owners, so they exist when it takes their addresses. The dialog
// comes first: it gets the pointer before the adverts and is drawn over them.
AppOverlays::AppOverlays(const SpriteTable& sprites, TextMeasure measure, Device& device,
                         const std::vector<LinkRow>& house_apps, const std::string& store_address,
                         LoadBehaviour ad_behaviour)
    : dialog_(std::make_shared<InAppDialog>(sprites, std::move(measure))),
      ads_(std::make_shared<LocalAdService>(sprites, device, house_apps, store_address,
                                            ad_behaviour)),
      top_first_{dialog_.get(), ads_.get()} {}

void add_overlays(PlatformBundle& bundle, const SpriteTable& sprites, TextMeasure measure,
                  const std::vector<LinkRow>& house_apps, const std::string& store_address,
                  LoadBehaviour ad_behaviour) {
  // The device is dereferenced here, so it must already be set.
  bundle.overlays = std::make_unique<AppOverlays>(sprites, std::move(measure), *bundle.device,
                                                  house_apps, store_address, ad_behaviour);
  bundle.dialog = bundle.overlays->dialog();
  bundle.ads = bundle.overlays->ads();
}

}  // namespace rp
