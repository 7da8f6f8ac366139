/*
 * Builds the platform for a browser page from the app's data and the run's choices. The mixer goes
 * to both the bundle and the hooks, which pump it at the start of each frame; the renderer
 * likewise serves the bundle and the overlays' text measuring. Pointer and media events are taken
 * from the page once a frame by poll_input(). Unlike the desktop hosts, this one has no failure to
 * return: a renderer problem is logged and the start goes on.
 */
#include "hosts/web/web_platform.h"

#include <set>
#include <string>
#include <vector>

#include "platform/web/browser_device.h"
#include "platform/web/canvas_renderer.h"
#include "platform/web/fetch_http_client.h"
#include "platform/web/local_storage_practice_store.h"
#include "platform/web/local_storage_settings.h"
#include "platform/web/media_session.h"
#include "platform/web/page_input.h"
#include "platform/web/web_audio_mixer.h"
#include "platform/web/web_loop_synth.h"
#include "platform/web/web_recording_store.h"
#include "ports/system_clock.h"

namespace rp {

namespace {

// The page's frames: its animation callback paces them, Web Audio plays by
// itself, and the pointer comes from the page's events.
class WebHooks final : public FrameHooks {
 public:
  explicit WebHooks(std::shared_ptr<WebAudioMixer> mixer) : mixer_(std::move(mixer)) {}

  // No check for null: make_web_platform() makes the mixer before the hooks and passes it in.
  void begin_frame(long /*frame*/) override { mixer_->pump(); }
  // The whole set of recordings downloads once the launch no longer needs
  // the link.
  void after_launch_decision() override { WebRecordingStore::begin(); }
  OutsideEvents poll_input(long /*frame*/) override {
    // Both calls take what has gathered since the last poll, so a second poll in the same frame
    // could miss events the first one took.
    return OutsideEvents{.pointer = take_page_pointer(), .media = MediaSession::take_actions()};
  }
  void preload(const std::vector<int>& sounds) override { WebAudioMixer::preload(sounds); }

 private:
  std::shared_ptr<WebAudioMixer> mixer_;
};

}  // namespace

std::unique_ptr<PlatformBundle> make_web_platform(const AppData& data, const RunChoices& choices,
                                                  const std::string& origin) {
  auto bundle = std::make_unique<PlatformBundle>();
  bundle->clock = std::make_shared<SystemClock>(choices.today);
  bundle->log = std::make_shared<ConsoleLog>();
  bundle->device = std::make_shared<BrowserDevice>();

  std::string problem;
  auto renderer = std::make_shared<CanvasRenderer>(data.sprites, data.fonts, kWebDataDir, &problem);
  // The text doubles as the sign of failure: empty means that there is nothing to report.
  if (!problem.empty()) bundle->log->line(problem);
  bundle->renderer = renderer;

  auto mixer = std::make_shared<WebAudioMixer>(data.sounds.names());
  bundle->mixer = mixer;
  std::vector<int> rhythms;
  // Sounds are listed in the order of the catalogue's rows; one that two rows share is listed
  // twice, as nothing is filtered here.
  for (const PadRow& row : data.catalogue.rows()) rhythms.push_back(row.sound);
  std::vector<int> others;
  // A negative number means that the data has no click sound, and `others` then stays empty.
  if (const int click = data.sounds.click(); click >= 0) others.push_back(click);
  bundle->recordings = std::make_shared<WebRecordingStore>(rhythms, others);
  bundle->hooks = std::make_unique<WebHooks>(mixer);

  bundle->http = std::make_shared<FetchHttpClient>(FetchOptions{.allowed_origin = origin});
  bundle->settings = std::make_shared<LocalStorageSettings>();
  bundle->practice_store = std::make_shared<LocalStoragePracticeStore>();
  // Every recording with a rhythm entry renders in the synthesizer's worker.
  std::set<std::string> renderable;
  // A sound's number is its place in this list, so the index looks up the rhythm entry and the
  // name at that index goes to the synthesizer.
  const std::vector<std::string>& names = data.sounds.names();
  for (std::size_t sound = 0; sound < names.size(); ++sound) {
    if (data.rhythm_sheets.find(static_cast<int>(sound)) != nullptr)
      renderable.insert(names[sound]);
  }
  bundle->loop_synth = std::make_shared<WebLoopSynth>(std::move(renderable));

  // The measuring function holds its own share of the renderer, so it stays valid for as long as
  // the overlays keep the function.
  add_overlays(
      *bundle, data.sprites,
      [renderer](std::string_view text, const TextStyle& style) {
        return renderer->measure_text(text, style);
      },
      data.links, data.settings.store_address, choices.ad_behaviour);
  return bundle;
}

}  // namespace rp
