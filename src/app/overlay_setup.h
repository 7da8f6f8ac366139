#pragma once

#include <string>
#include <vector>

#include "app/platform_bundle.h"
#include "data/link_table.h"
#include "platform/dialog/text_measure.h"
#include "platform/local_ads/load_behaviour.h"
#include "runtime/sprite_table.h"

namespace rp {

// What every platform draws over the app: the message dialog (measuring its
// text with `measure`) and the local advertising service with its banner and
// interstitial. Needs the bundle's device; sets its dialog, ads and overlays.
void add_overlays(PlatformBundle& bundle, const SpriteTable& sprites, TextMeasure measure,
                  const std::vector<LinkRow>& house_apps, const std::string& store_address,
                  LoadBehaviour ad_behaviour);

}  // namespace rp
