/*
 * Builds the platform for a run in a window: the SDL session, then the window's renderer, then the
 * shared backends with a real audio device. The order matters, as the hooks read their events from
 * the renderer's window and the overlays measure text with the renderer. Each frame the hooks poll
 * the window's input, and the pacer waits on that same input until the next frame is due. A
 * failing step returns null with `error` set.
 */
#include "hosts/desktop/desktop_platform.h"
#include "hosts/desktop/shared_backends.h"
#include "platform/sdl/frame_pacer.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_session.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/window_input.h"

namespace rp {

namespace {

// A window's run: its events, and a wait for each next frame that a press
// cuts short.
class WindowHooks final : public DesktopHooks {
 public:
  explicit WindowHooks(SDL_Window* window) : input_(window), pacer_(input_) {}

  OutsideEvents poll_input(long /*frame*/) override {
    WindowEvents events = input_.poll();
    return OutsideEvents{.pointer = std::move(events.pointer), .quit = events.quit};
  }

 private:
  std::optional<std::chrono::steady_clock::time_point> wait_for_next(double fps) override {
    return pacer_.wait(fps);
  }

  // Declared before `pacer_`, which is built from it: members are built in this order and
  // destroyed in reverse.
  SdlWindowInput input_;
  FramePacer pacer_;
};

}  // namespace

std::unique_ptr<PlatformBundle> make_window_platform(PlatformInputs in, std::string* error) {
  auto bundle = start_bundle(in);
  bundle->device = std::make_shared<SdlDevice>();

  std::string problem;
  std::shared_ptr<SdlSession> session = SdlSession::open(true, &problem);
  if (!session) {
    *error = "cannot start the display: " + problem;
    return nullptr;
  }
  // The bundle shares the session, so that it stays open after this function returns.
  bundle->keepalive = session;
  // A renderer name that does not parse counts as kAuto and is no error.
  const WindowOptions window{
      .renderer = parse_renderer_choice(in.options.renderer).value_or(RendererChoice::kAuto)};
  std::shared_ptr<SdlRenderer> renderer = make_window_renderer(
      in.sprites, in.fonts, RendererOptions{.data_dir = in.data_dir}, window, &problem);
  if (!renderer) {
    *error = "cannot open a window: " + problem;
    return nullptr;
  }
  bundle->log->line("renderer: " + renderer->description());
  bundle->renderer = renderer;

  auto hooks = std::make_unique<WindowHooks>(renderer->window());
  if (!add_shared_backends(*bundle, *hooks, in, AudioOutput::kDevice, *renderer, error)) {
    return nullptr;
  }
  bundle->hooks = std::move(hooks);
  return bundle;
}

}  // namespace rp
