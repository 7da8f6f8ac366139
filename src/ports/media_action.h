#pragma once

namespace rp {

// The transport buttons of a lock screen, a notification or a headset, as a
// platform reports them.
enum class MediaAction { kPlay, kPause, kStop };

}  // namespace rp
