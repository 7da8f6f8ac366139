#pragma once

#include <SDL.h>

#include <atomic>

namespace rp {

// Notices the events after which a window no longer shows what was last
// presented (exposed, resized, restored, ...) or the renderer's target
// textures lost their pixels, so that an unchanged frame is drawn anyway.
// Watches SDL's event queue as events arrive, whoever drains it.
class PictureWatch {
 public:
  explicit PictureWatch(Uint32 window_id);
  ~PictureWatch();
  PictureWatch(const PictureWatch&) = delete;
  PictureWatch& operator=(const PictureWatch&) = delete;

  // True once after the window's picture was lost.
  bool take_picture_lost() { return picture_lost_.exchange(false); }
  // True once after the target textures were lost.
  bool take_targets_lost() { return targets_lost_.exchange(false); }
  void note(const SDL_Event& event);

 private:
  static int on_event(void* self, SDL_Event* event);

  Uint32 window_id_;
  std::atomic<bool> picture_lost_{false};
  std::atomic<bool> targets_lost_{false};
};

}  // namespace rp
