/*
 * Builds the platform for a run without a window: a null device, a headless renderer and hooks fed
 * from a script. The renderer is made before the shared backends because the overlays measure
 * their text with it, and the hooks move into the bundle once those backends have filled them in.
 * When the renderer or a shared backend fails, the caller gets null with `error` set.
 */
#include <algorithm>

#include "hosts/desktop/desktop_platform.h"
#include "hosts/desktop/shared_backends.h"
#include "platform/sdl/sdl_renderer.h"
#include "ports/null_device.h"

namespace rp {

namespace {

// A run driven by a script: its events come at their frames, and the sound
// is mixed one block a frame.
class HeadlessHooks final : public DesktopHooks {
 public:
  explicit HeadlessHooks(const InputScript* script) : script_(script) {}

  OutsideEvents poll_input(long frame) override {
    OutsideEvents out;
    // Without a script the frame simply has no events.
    if (script_ == nullptr) return out;
    for (const ScriptedEvent& e : script_->events_for(frame)) {
      switch (e.kind) {
        case ScriptedEvent::Kind::kPointer:
          out.pointer.push_back(e.pointer);
          break;
        case ScriptedEvent::Kind::kCloseDialog:
          out.close_dialog = true;
          break;
        case ScriptedEvent::Kind::kCloseAd:
          out.close_ad = true;
          break;
      }
    }
    return out;
  }

  bool render_audio(std::int16_t* out, int frames) override {
    if (mixer) {
      mixer->render(out, frames);
    } else {
      // Without a mixer the block still gets `frames` zero samples, so the caller has silence and
      // not what the buffer held before.
      std::fill(out, out + frames, std::int16_t{0});
    }
    return true;
  }

 private:
  // Not owned: the script must outlive these hooks, which the bundle keeps.
  const InputScript* script_;
};

}  // namespace

std::unique_ptr<PlatformBundle> make_headless_platform(PlatformInputs in, std::string* error) {
  auto bundle = start_bundle(in);
  // Headless runs open nothing outside the process.
  bundle->device = std::make_shared<NullDevice>();

  std::string problem;
  std::shared_ptr<SdlRenderer> renderer = make_headless_renderer(
      in.sprites, in.fonts, RendererOptions{.data_dir = in.data_dir}, &problem);
  if (!renderer) {
    *error = "cannot draw: " + problem;
    return nullptr;
  }
  bundle->renderer = renderer;

  auto hooks = std::make_unique<HeadlessHooks>(in.script);
  if (!add_shared_backends(*bundle, *hooks, in, AudioOutput::kLoopback, *renderer, error)) {
    return nullptr;
  }
  bundle->hooks = std::move(hooks);
  return bundle;
}

}  // namespace rp
