/*
 * Passes the playing loop's title to the page and brings back button presses as MediaAction
 * values, holding the last state sent so that repeats stay here.
 */
#include "platform/web/media_session.h"

#include <array>

#include "platform/web/page_bindings.h"

namespace rp {

namespace {

// The page's codes for the buttons, in its order.
constexpr std::array<MediaAction, 3> kActionCodes{MediaAction::kPlay, MediaAction::kPause,
                                                  MediaAction::kStop};

}  // namespace

MediaSession::MediaSession() { rp_media_open(); }

void MediaSession::show(const std::string& title, const std::string& artist, bool playing) {
  std::string key = title + '\n' + artist;
  // The first call always goes through. While nothing plays, a new title alone is not sent; the
  // next start sends it, because `playing` then differs.
  if (told_ && playing == playing_ && (!playing || key == shown_)) return;
  told_ = true;
  playing_ = playing;
  shown_ = std::move(key);
  rp_media_show(title.data(), static_cast<int>(title.size()), artist.data(),
                static_cast<int>(artist.size()), playing ? 1 : 0);
}

std::vector<MediaAction> MediaSession::take_actions() {
  std::array<int, 16> codes{};
  const int count = rp_media_take_actions(codes.data(), static_cast<int>(codes.size()));
  std::vector<MediaAction> actions;
  for (int i = 0; i < count; ++i) {
    const int code = codes[static_cast<std::size_t>(i)];
    // Codes index kActionCodes, so 1 gives kPause; one outside 0 to 2 is dropped.
    if (code >= 0 && code < static_cast<int>(kActionCodes.size())) {
      actions.push_back(kActionCodes[static_cast<std::size_t>(code)]);
    }
  }
  return actions;
}

}  // namespace rp
