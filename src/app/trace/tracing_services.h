#pragma once

#include <string>

#include "app/trace/call_log.h"
#include "ports/ads.h"
#include "ports/clock.h"
#include "ports/device.h"
#include "ports/dialog.h"
#include "ports/http_client.h"
#include "ports/mixer.h"
#include "ports/settings_store.h"
#include "runtime/world_observer.h"

namespace rp {

// Each wrapper records every call into the call log, then passes it on.

class TracingMixer : public Mixer {
 public:
  TracingMixer(Mixer& inner, CallLog& log) : inner_(inner), log_(log) {}
  void play(int sound, bool loop, int priority) override;
  void stop_all() override;
  void set_pitch(int sound, double factor) override;
  void set_gain(int sound, double gain, double fade_ms) override;
  // Not recorded: a query changes nothing.
  std::optional<SlotPosition> position(int sound) override { return inner_.position(sound); }
  bool waiting(int sound) override { return inner_.waiting(sound); }
  // Not recorded either: it says how a recording is laid out, and plays nothing.
  void set_cycles(int sound, int cycles) override { inner_.set_cycles(sound, cycles); }
  // Both loops are taken by value and moved on to the wrapped mixer; the trace gets only their
  // frame counts and the main loop's cycle length and tempo.
  void play_made(int sound, MadeLoop loop, MadeLoop intro, int priority) override;
  void swap_at_cycle(int sound, MadeLoop loop) override;

 private:
  Mixer& inner_;
  CallLog& log_;
};

// Requests and replies are recorded apart, as a reply comes from a later poll; the id links them.
class TracingHttpClient : public HttpClient {
 public:
  TracingHttpClient(HttpClient& inner, CallLog& log) : inner_(inner), log_(log) {}
  int get(const std::string& url) override;
  // Replies are recorded as they are handed on to the app's handlers.
  std::vector<HttpReply> poll() override;

 private:
  HttpClient& inner_;
  CallLog& log_;
};

// Reads are recorded as well as writes, so the trace shows which stored values the app was given.
class TracingSettingsStore : public SettingsStore {
 public:
  TracingSettingsStore(SettingsStore& inner, CallLog& log) : inner_(inner), log_(log) {}
  double read(const std::string& file, const std::string& section, const std::string& key,
              double fallback) override;
  void write(const std::string& file, const std::string& section, const std::string& key,
             double value) override;

 private:
  SettingsStore& inner_;
  CallLog& log_;
};

class TracingDialog : public Dialog {
 public:
  TracingDialog(Dialog& inner, CallLog& log) : inner_(inner), log_(log) {}
  void show(const std::string& text) override;

 private:
  Dialog& inner_;
  CallLog& log_;
};

class TracingDevice : public Device {
 public:
  TracingDevice(Device& inner, CallLog& log) : inner_(inner), log_(log) {}
  void power_saving_off() override;
  void open_url(const std::string& url) override;

 private:
  Device& inner_;
  CallLog& log_;
};

// Log lines become records like any other call, so each stands in the trace between the platform
// calls made before and after it.
class TracingDebugLog : public DebugLog {
 public:
  TracingDebugLog(DebugLog& inner, CallLog& log) : inner_(inner), log_(log) {}
  void line(const std::string& text) override;

 private:
  DebugLog& inner_;
  CallLog& log_;
};

// A poll that brings no events leaves no record, while interstitial_loaded leaves one each time it
// is asked, with the answer.
class TracingAdService : public AdService {
 public:
  TracingAdService(AdService& inner, CallLog& log) : inner_(inner), log_(log) {}
  void init() override;
  void load_interstitial() override;
  bool interstitial_loaded() override;
  void show_interstitial() override;
  void create_banner(int size_kind, int position) override;
  void remove_banner() override;
  std::vector<AdRecord> poll_events() override;

 private:
  AdService& inner_;
  CallLog& log_;
};

// Wraps nothing: it is told of changes in the world and only notes them. With the log shared, a
// change of screen appears in order among the service calls around it.
class TracingWorldObserver : public WorldObserver {
 public:
  explicit TracingWorldObserver(CallLog& log) : log_(log) {}
  void on_set_fps(double fps) override;
  void on_goto(const std::string& screen) override;
  void on_end() override;

 private:
  CallLog& log_;
};

}  // namespace rp
