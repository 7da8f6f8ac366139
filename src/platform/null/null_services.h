/*
 * Stands in for the platform services with calls that return at once, either doing nothing or
 * giving a neutral answer. Apart from the request counter and the fixed date, the classes hold no
 * state, so nothing passed to them is seen again.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/dialog.h"
#include "platform/http_client.h"
#include "platform/settings_store.h"

namespace rp {

// Backends that do nothing, for benchmarks and unit tests of app logic.

class NullHttpClient final : public HttpClient {
 public:
  // Ids start at 1 and differ from call to call, although poll() never delivers a reply for them.
  int get(const std::string&) override { return ++last_id_; }
  std::vector<HttpReply> poll() override { return {}; }

 private:
  int last_id_ = 0;
};

class NullSettingsStore final : public SettingsStore {
 public:
  // The caller's own fallback comes back, even after a write() to the same key.
  double read(const std::string&, const std::string&, const std::string&, double f) override {
    return f;
  }
  void write(const std::string&, const std::string&, const std::string&, double) override {}
};

class FixedClock final : public Clock {
 public:
  // The date does not follow the real calendar, so logic that depends on the day gives the same
  // result in each run.
  explicit FixedClock(LocalDate date = {2026, 1, 1}) : date_(date) {}
  LocalDate today() override { return date_; }

 private:
  LocalDate date_;
};

class NullDialog final : public Dialog {
 public:
  void show(const std::string&) override {}
};

class NullDevice final : public Device {
 public:
  void power_saving_off() override {}
  void open_url(const std::string&) override {}
};

class NullDebugLog final : public DebugLog {
 public:
  void line(const std::string&) override {}
};

class NullAdService final : public AdService {
 public:
  void init() override {}
  void load_interstitial() override {}
  // Stays false even after load_interstitial(), so callers take their path for a missing advert.
  bool interstitial_loaded() override { return false; }
  void show_interstitial() override {}
  void create_banner(int, int) override {}
  void remove_banner() override {}
  std::vector<AdRecord> poll_events() override { return {}; }
};

}  // namespace rp
