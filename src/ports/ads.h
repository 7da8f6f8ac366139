#pragma once

#include <nlohmann/json.hpp>
#include <vector>

namespace rp {

// An event record of the advertising service: a JSON object whose entry
// "type" names the event.
using AdRecord = nlohmann::json;

// The mobile advertising service as the app uses it. Every call returns at
// once; loads complete on the service's own schedule.
class AdService {
 public:
  virtual ~AdService() = default;
  virtual void init() = 0;
  virtual void load_interstitial() = 0;
  virtual bool interstitial_loaded() = 0;
  virtual void show_interstitial() = 0;
  virtual void create_banner(int size_kind, int position) = 0;
  virtual void remove_banner() = 0;
  // Records reported since the last call, in order; called once per frame.
  virtual std::vector<AdRecord> poll_events() = 0;
};

}  // namespace rp
