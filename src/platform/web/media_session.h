#pragma once

#include <string>
#include <vector>

#include "ports/media_action.h"

namespace rp {

// The page's Media Session: what a lock screen shows of the loop that plays,
// and the buttons pressed there.
class MediaSession {
 public:
  MediaSession();
  // What plays now (`playing` false: nothing, and the last loop stays named);
  // the page hears only of a change.
  void show(const std::string& title, const std::string& artist, bool playing);
  // The buttons pressed since the last call, in their order.
  static std::vector<MediaAction> take_actions();

 private:
  std::string shown_;
  bool playing_ = false;
  bool told_ = false;
};

}  // namespace rp
