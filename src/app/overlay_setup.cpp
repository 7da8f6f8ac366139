/*
 * Creates the dialog and the local advert service and ties them to the bundle. The closing
 * callbacks each hold a shared pointer, so the object they call lives at least as long as they do.
 */
#include "app/overlay_setup.h"

#include <memory>
#include <utility>

#include "platform/dialog/in_app_dialog.h"
#include "platform/local_ads/local_ad_service.h"

namespace rp {

void add_overlays(PlatformBundle& bundle, const SpriteTable& sprites, TextMeasure measure,
                  const std::vector<LinkRow>& house_apps, const std::string& store_address,
                  LoadBehaviour ad_behaviour) {
  auto dialog = std::make_shared<InAppDialog>(sprites, std::move(measure));
  bundle.dialog = dialog;
  bundle.close_dialog = [dialog] { dialog->close(); };
  bundle.dialog_take_closed = [dialog] { return dialog->take_closed(); };

  auto ads = std::make_shared<LocalAdService>(sprites, *bundle.device, house_apps, store_address,
                                              ad_behaviour);
  bundle.ads = ads;
  bundle.close_ad = [ads] { ads->close_interstitial(); };
  // Raw pointers, dialog first; the bundle's own dialog and ads pointers keep both objects alive.
  bundle.overlays = {dialog.get(), ads.get()};
}

}  // namespace rp
