/*
 * Opens an OpenAL device with one context, either the system's output or a loopback device, and
 * hides the difference from its user. Both ways in share create_context(), and the finished object
 * then owns device and context. Optional library features are looked up as function pointers at
 * opening; a null pointer means the feature is absent, and the methods that use it fall back to
 * silence, no value or no action.
 */
#include "platform/openal/openal_output.h"

#include <AL/al.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace rp {
namespace {

constexpr int kLoopbackRate = 48000;

// Full scale is 32768, so 0.5 becomes 16384 and -1.0 becomes -32768. 1.0 would give 32768, one
// more than 16 bits can hold, and is clamped to 32767 before the cast.
int16_t to_int16(float sample) {
  float scaled = std::nearbyint(sample * 32768.0f);
  return static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

// The limiter delays the output by its look-ahead and bends levels; the
// recordings are mixed one loop at a time and need neither.
ALCcontext* create_context(ALCdevice* device, std::vector<ALCint> attributes) {
  // The closing 0 ends the attribute list for OpenAL, so callers pass their pairs without one. On
  // failure the device is left open for the caller to close.
  attributes.insert(attributes.end(),
                    {ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, ALC_HRTF_SOFT, ALC_FALSE, 0});
  ALCcontext* context = alcCreateContext(device, attributes.data());
  if (context == nullptr) return nullptr;
  if (alcMakeContextCurrent(context) != ALC_TRUE) {
    alcDestroyContext(context);
    return nullptr;
  }
  // Every voice plays at the listener, unattenuated and unpanned.
  alDistanceModel(AL_NONE);
  return context;
}

// The configuration file made for this process, removed once it was read.
class DeviceConfig {
 public:
  explicit DeviceConfig(const DeviceOptions& options) {
    const char* existing = std::getenv("ALSOFT_CONF");
    // The user's own configuration wins. path_ then stays empty, which tells the destructor that
    // there is nothing to undo.
    if (existing != nullptr && *existing != '\0') return;
    std::error_code error;
    const auto dir = std::filesystem::temp_directory_path(error);
    if (error) return;
    std::string name = (dir / "rhythmpads-alsoft-XXXXXX").string();
    const int fd = mkstemp(name.data());  // a new file of our own, never someone's link
    if (fd < 0) return;
    path_ = name;
    const std::string text = "[general]\nfrequency = " + std::to_string(options.sample_rate) +
                             "\nperiod_size = " + std::to_string(options.period_frames) +
                             "\nperiods = " + std::to_string(options.periods) + "\n";
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    // After a short write the variable is not set, so the library never reads half a file; path_
    // is set all the same, and the destructor removes the file.
    if (written) setenv("ALSOFT_CONF", path_.c_str(), 1);
  }
  ~DeviceConfig() {
    if (path_.empty()) return;
    unlink(path_.c_str());
    const char* now = std::getenv("ALSOFT_CONF");
    // The variable is cleared only if it still names this object's file, so a value set in the
    // meantime survives.
    if (now != nullptr && path_ == now) unsetenv("ALSOFT_CONF");
  }
  DeviceConfig(const DeviceConfig&) = delete;
  DeviceConfig& operator=(const DeviceConfig&) = delete;

 private:
  std::string path_;
};

}  // namespace

std::unique_ptr<OpenAlOutput> OpenAlOutput::open_loopback(std::string& problem) {
  if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
    problem = "audio: OpenAL has no loopback device (ALC_SOFT_loopback)";
    return nullptr;
  }
  // These functions belong to an extension, so they are fetched by name at run time. All three
  // must be there, or the device is closed again.
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
      alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  auto render =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  ALCdevice* device = open != nullptr ? open(nullptr) : nullptr;
  if (device == nullptr || supported == nullptr || render == nullptr) {
    if (device != nullptr) alcCloseDevice(device);
    problem = "audio: cannot open the OpenAL loopback device";
    return nullptr;
  }
  // Float output: the library dithers integer output (silence comes out as
  // -1), so the conversion to 16 bits is done here, plain rounding.
  bool mono = supported(device, kLoopbackRate, ALC_MONO_SOFT, ALC_FLOAT_SOFT) == ALC_TRUE;
  ALCcontext* context =
      create_context(device, {ALC_FORMAT_CHANNELS_SOFT, mono ? ALC_MONO_SOFT : ALC_STEREO_SOFT,
                              ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_FREQUENCY, kLoopbackRate});
  if (context == nullptr) {
    alcCloseDevice(device);
    problem = "audio: cannot create an OpenAL context on the loopback device";
    return nullptr;
  }
  // From here the object's destructor frees context and device; the failure paths above had to
  // close the device by hand.
  std::unique_ptr<OpenAlOutput> output(new OpenAlOutput(device, context));
  output->render_ = render;
  output->channels_ = mono ? 1 : 2;
  output->description_ = std::string("loopback, 48000 Hz, float, ") + (mono ? "mono" : "stereo");
  return output;
}

std::unique_ptr<OpenAlOutput> OpenAlOutput::open_device(const DeviceOptions& options,
                                                        std::string& problem) {
  // Has to be a named object that lives to the end of this function: the file must still exist
  // when alcOpenDevice() makes the library read it.
  const DeviceConfig config(options);
  ALCdevice* device = alcOpenDevice(nullptr);
  if (device == nullptr) {
    problem = "audio: no audio output device could be opened; the app runs silent";
    return nullptr;
  }
  // The refresh rate is the number of periods per second: 48000 / 128 gives 375.
  int refresh = options.sample_rate / options.period_frames;
  ALCcontext* context =
      create_context(device, {ALC_FREQUENCY, options.sample_rate, ALC_REFRESH, refresh});
  if (context == nullptr) {
    alcCloseDevice(device);
    problem = "audio: cannot create an OpenAL context on the output device; the app runs silent";
    return nullptr;
  }
  std::unique_ptr<OpenAlOutput> output(new OpenAlOutput(device, context));
  output->find_clock(options);
  output->find_pause();
  const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
  output->description_ = std::string("device ") + (name != nullptr ? name : "?");
  return output;
}

void OpenAlOutput::find_clock(const DeviceOptions& options) {
  ALCint frequency = options.sample_rate;
  alcGetIntegerv(device_, ALC_FREQUENCY, 1, &frequency);
  // The queue is measured at the rate the device really runs at. The requested rate stands in if
  // the query leaves nothing usable, which also keeps the division below from dividing by zero.
  if (frequency <= 0) frequency = options.sample_rate;
  // Multiplying before dividing, in 64 bits, keeps the precision: 128 frames x 3 periods at 48000
  // Hz are 8,000,000 ns, or 8 ms.
  queue_ns_ = std::int64_t{1'000'000'000} * options.period_frames * options.periods / frequency;
  if (alcIsExtensionPresent(device_, "ALC_SOFT_device_clock") != ALC_TRUE) return;
  get_integer64_ =
      reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device_, "alcGetInteger64vSOFT"));
}

// Leaves both pointers null without the extension, so can_pause() is false and pause() and
// resume() do nothing.
void OpenAlOutput::find_pause() {
  if (alcIsExtensionPresent(device_, "ALC_SOFT_pause_device") != ALC_TRUE) return;
  pause_ = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device_, "alcDevicePauseSOFT"));
  resume_ =
      reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(device_, "alcDeviceResumeSOFT"));
}

void OpenAlOutput::pause() {
  if (can_pause()) pause_(device_);
}

void OpenAlOutput::resume() {
  if (can_pause()) resume_(device_);
}

std::optional<std::int64_t> OpenAlOutput::mixed_ns() const {
  if (get_integer64_ == nullptr) return std::nullopt;
  ALCint64SOFT clock = 0;
  get_integer64_(device_, ALC_DEVICE_CLOCK_SOFT, 1, &clock);
  return clock;
}

OpenAlOutput::~OpenAlOutput() {
  // A context should not be destroyed while it is current, and the device can only be closed once
  // its context is gone. Another output's current context is left alone.
  if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
  alcDestroyContext(context_);
  alcCloseDevice(device_);
}

void OpenAlOutput::make_current() {
  if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

void OpenAlOutput::render(int16_t* out, int frames) {
  if (frames <= 0) return;
  if (render_ == nullptr) {
    std::fill(out, out + frames, int16_t{0});
    return;
  }
  // Holds interleaved samples, channels_ for each frame. It is a member so that its memory is
  // reused from call to call.
  mixed_.resize(static_cast<std::size_t>(frames) * channels_);
  render_(device_, mixed_.data(), frames);
  for (int i = 0; i < frames; ++i) {
    float sum = 0;
    for (int c = 0; c < channels_; ++c) sum += mixed_[i * channels_ + c];
    // The average folds stereo to mono without raising the level: 0.5 and 0.25 give 0.375, written
    // as 12288.
    out[i] = to_int16(sum / channels_);
  }
}

}  // namespace rp
