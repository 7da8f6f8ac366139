#pragma once

#include <memory>
#include <string>

namespace rp {

// SDL and SDL2_ttf set up for the whole run, torn down in reverse when the
// session ends. Make it before any renderer and let it outlive them all.
class SdlSession {
 public:
  // with_video: the window build (video and events); headless needs neither.
  static std::unique_ptr<SdlSession> open(bool with_video, std::string* error);
  ~SdlSession();
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;

 private:
  SdlSession() = default;
  bool sdl_ = false;
  bool ttf_ = false;
};

}  // namespace rp
