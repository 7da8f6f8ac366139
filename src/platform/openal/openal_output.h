#pragma once

#include <AL/alc.h>
#include <AL/alext.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rp {

// Buffering asked of a real output device: a shallow queue, so that a new
// voice, which the library mixes into its next period, is heard soon after.
struct DeviceOptions {
  int sample_rate = 48000;
  int period_frames = 128;
  int periods = 3;
};

// One OpenAL device with its context, made current on opening. Either a real
// output device or a loopback device that mixes only when render() asks.
class OpenAlOutput {
 public:
  // Mono at 48 000 Hz (stereo, folded to mono by render(), where the library
  // lacks mono loopback). Null and `problem` set when it cannot open.
  static std::unique_ptr<OpenAlOutput> open_loopback(std::string& problem);
  // OpenAL Soft 1.19 takes the period only from its configuration, so this
  // points ALSOFT_CONF at a small file of this process's own with `options`,
  // unless the user has set ALSOFT_CONF already; it only works before the
  // process's first OpenAL call. The library reads the file once, at that
  // call; the file is gone again when this returns.
  static std::unique_ptr<OpenAlOutput> open_device(const DeviceOptions& options,
                                                   std::string& problem);
  ~OpenAlOutput();
  OpenAlOutput(const OpenAlOutput&) = delete;
  OpenAlOutput& operator=(const OpenAlOutput&) = delete;

  [[nodiscard]] bool loopback() const { return render_ != nullptr; }
  // Loopback only: mixes `frames` mono samples into `out`, rounded to 16 bits.
  void render(int16_t* out, int frames);
  // Makes this output's context current (several outputs in one process).
  void make_current();
  // Device: how long the queue asked for is (periods x period), in ns.
  [[nodiscard]] std::int64_t queue_ns() const { return queue_ns_; }
  // Device: how much audio the mixer has produced since the device opened,
  // in ns; nothing when the library cannot tell.
  [[nodiscard]] std::optional<std::int64_t> mixed_ns() const;
  [[nodiscard]] std::string description() const { return description_; }
  // Device: whether it can be paused (ALC_SOFT_pause_device). Paused, the
  // library mixes nothing and its device clock stands still.
  [[nodiscard]] bool can_pause() const { return pause_ != nullptr && resume_ != nullptr; }
  void pause();
  void resume();

 private:
  OpenAlOutput(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}
  // The queue's length, and the library's device clock where it has one.
  void find_clock(const DeviceOptions& options);
  void find_pause();

  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  LPALCRENDERSAMPLESSOFT render_ = nullptr;
  LPALCGETINTEGER64VSOFT get_integer64_ = nullptr;
  LPALCDEVICEPAUSESOFT pause_ = nullptr;
  LPALCDEVICERESUMESOFT resume_ = nullptr;
  int channels_ = 1;
  std::vector<float> mixed_;
  std::int64_t queue_ns_ = 0;
  std::string description_;
};

}  // namespace rp
