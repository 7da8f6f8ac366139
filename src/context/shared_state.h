#pragma once

#include <nlohmann/json.hpp>
#include <optional>

namespace rp {

// A field of the shared state: a number that remembers whether it has ever
// been written, so that the trace can show unwritten fields as null.
class StateNumber {
 public:
  StateNumber& operator=(double value) {
    value_ = value;
    return *this;
  }
  operator double() const { return value_.value_or(0.0); }  // NOLINT: reads like a number
  [[nodiscard]] bool written() const { return value_.has_value(); }
  [[nodiscard]] nlohmann::json to_json() const {
    return value_ ? nlohmann::json(*value_) : nlohmann::json(nullptr);
  }

 private:
  std::optional<double> value_;
};

// The app-wide record through which the subsystems work together. One for the
// whole run; never stored.
struct SharedState {
  StateNumber snd;      // sound asset index of the current loop
  StateNumber pers;     // playback-rate factor
  StateNumber horz1;    // normalised tempo-knob position
  StateNumber music;    // gain of the current loop
  StateNumber adverts;  // advert counter
  StateNumber grap1;    // tempo knob grabbed
  StateNumber grap2;    // volume knob grabbed

  [[nodiscard]] nlohmann::json to_json() const {
    return {{"snd", snd.to_json()},     {"pers", pers.to_json()},       {"horz1", horz1.to_json()},
            {"music", music.to_json()}, {"adverts", adverts.to_json()}, {"grap1", grap1.to_json()},
            {"grap2", grap2.to_json()}};
  }
};

}  // namespace rp
