#pragma once

#include <optional>
#include <string>

#include "playback/readout.h"

namespace rp {

// One sentence for a screen reader: which screen is shown and what plays,
// as the readout strip names it ("Iraqi rhythms. Playing Maqsum, 4/4,
// 120 BPM."). It changes only when one of those changes.
std::string announcement(const std::string& screen_title,
                         const std::optional<ReadoutView>& readout);

}  // namespace rp
