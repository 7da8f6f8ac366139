#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ports/media_action.h"
#include "ports/pointer.h"
#include "ports/renderer.h"

namespace rp {

// What the frame loop gets from outside in one frame besides the pointer.
struct OutsideEvents {
  std::vector<PointerEvent> pointer;
  bool close_dialog = false;
  bool close_ad = false;
  bool quit = false;
  std::vector<MediaAction> media;  // a lock screen's or headset's buttons
};

// What a host does at fixed points of every frame, beyond its backends. The
// frame loop calls them in its order; each does nothing unless the host
// says otherwise.
class FrameHooks {
 public:
  FrameHooks() = default;
  FrameHooks(const FrameHooks&) = delete;
  FrameHooks& operator=(const FrameHooks&) = delete;
  virtual ~FrameHooks() = default;

  // Before anything of frame `frame` (counted from 1).
  virtual void begin_frame(long /*frame*/) {}
  // Once, right after begin_frame of the first frame after the launch's
  // availability decision: the launch needs the network no more.
  virtual void after_launch_decision() {}
  // The frame's input from the window, the page or a script.
  virtual OutsideEvents poll_input(long /*frame*/) { return {}; }
  // The recordings of a screen that is being entered, to decode now.
  virtual void preload(const std::vector<int>& /*sounds*/) {}
  // Right after the renderer presented the frame.
  virtual void presented() {}
  // Fills `out` with the frame's block of mixed sound and says true where the
  // host mixes on demand (headless); false where a device plays by itself.
  virtual bool render_audio(std::int16_t* /*out*/, int /*frames*/) { return false; }
  // Waits until the next frame is due at `fps`; a host whose frames are
  // paced from outside (a script, a page's animation callback) goes on at once.
  virtual void pace(double /*fps*/) {}
  // A PNG of the frame just drawn; false, with `problem` when known, if it
  // could not be written.
  virtual bool save_screenshot(Renderer& renderer, const std::string& file,
                               std::string* /*problem*/) {
    return renderer.save_png(file);
  }
};

}  // namespace rp
