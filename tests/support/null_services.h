/*
 * Inert implementations of the five service ports: commands are swallowed and queries give fixed
 * or empty answers. Request ids are handed out but poll() stays empty, so code that waits for a
 * reply will never see one, and an interstitial never counts as loaded.
 */
#pragma once

#include <string>
#include <vector>

#include "ports/ads.h"
#include "ports/clock.h"
#include "ports/dialog.h"
#include "ports/http_client.h"
#include "ports/settings_store.h"

namespace rp {

// Backends that do nothing, for benchmarks and unit tests of app logic.

class NullHttpClient final : public HttpClient {
 public:
  // Ids start at 1 and differ within one client, so callers can still tell requests apart by id.
  int get(const std::string&) override { return ++last_id_; }
  std::vector<HttpReply> poll() override { return {}; }

 private:
  int last_id_ = 0;
};

class NullSettingsStore final : public SettingsStore {
 public:
  double read(const std::string&, const std::string&, const std::string&, double f) override {
    // Nothing is stored, so a read after a write still gives the caller's own last argument.
    return f;
  }
  void write(const std::string&, const std::string&, const std::string&, double) override {}
};

class FixedClock final : public Clock {
 public:
  explicit FixedClock(LocalDate date = {2026, 1, 1}) : date_(date) {}
  LocalDate today() override { return date_; }

 private:
  LocalDate date_;
};

class NullDialog final : public Dialog {
 public:
  void show(const std::string&) override {}
};

class NullAdService final : public AdService {
 public:
  void init() override {}
  void load_interstitial() override {}
  bool interstitial_loaded() override { return false; }
  void show_interstitial() override {}
  void create_banner(int, int) override {}
  void remove_banner() override {}
  std::vector<AdRecord> poll_events() override { return {}; }
};

}  // namespace rp
