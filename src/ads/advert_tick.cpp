/*
 * Keeps a click count in the shared state and turns to the ad service when it is full.
 */
#include "ads/advert_tick.h"

#include "runtime/number.h"

namespace rp {

void advert_tick(HandlerContext& context) {
  SharedState& state = context.state;
  AdService& ads = *context.services.ads;
  // The test comes before the count: from 0, ten calls raise it to 10 and the eleventh acts.
  if (at_least(state.adverts, kAdvertThreshold)) {
    if (ads.interstitial_loaded()) {
      ads.show_interstitial();
    } else {
      ads.load_interstitial();
    }
    // Counting restarts even when the ad was only asked to load.
    state.adverts = 0;
  } else {
    state.adverts = state.adverts + 1;
  }
}

}  // namespace rp
