#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/link_table.h"
#include "overlays/dialog/in_app_dialog.h"
#include "overlays/dialog/text_measure.h"
#include "overlays/local_ads/load_behaviour.h"
#include "overlays/local_ads/local_ad_service.h"
#include "ports/device.h"
#include "ports/overlay.h"
#include "runtime/sprite_table.h"

namespace rp {

struct PlatformBundle;

// What every platform draws over the app: the message dialog (measuring its
// text with the host's `measure`) and the local advertising service with its
// banner and interstitial. The frame loop offers them the pointer first and
// hands them the closings that come from a script.
class AppOverlays {
 public:
  AppOverlays(const SpriteTable& sprites, TextMeasure measure, Device& device,
              const std::vector<LinkRow>& house_apps, const std::string& store_address,
              LoadBehaviour ad_behaviour);

  // Top-most first.
  [[nodiscard]] const std::vector<Overlay*>& top_first() const { return top_first_; }
  // A script's `close-dialog` and `close-ad`.
  void close_dialog() { dialog_->close(); }
  void close_ad() { ads_->close_interstitial(); }
  // True once for each closing of the dialog, by the pointer or a script.
  bool take_dialog_closed() { return dialog_->take_closed(); }

  [[nodiscard]] const std::shared_ptr<InAppDialog>& dialog() const { return dialog_; }
  [[nodiscard]] const std::shared_ptr<LocalAdService>& ads() const { return ads_; }

 private:
  std::shared_ptr<InAppDialog> dialog_;
  std::shared_ptr<LocalAdService> ads_;
  std::vector<Overlay*> top_first_;
};

// Makes the overlays on the bundle's device and sets the bundle's overlays,
// dialog and ads.
void add_overlays(PlatformBundle& bundle, const SpriteTable& sprites, TextMeasure measure,
                  const std::vector<LinkRow>& house_apps, const std::string& store_address,
                  LoadBehaviour ad_behaviour);

}  // namespace rp
