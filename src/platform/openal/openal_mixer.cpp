#include "platform/openal/openal_mixer.h"

#include <algorithm>
#include <cmath>

namespace rp {
namespace {

// On a device, stop_all's fade is the library's own gain ramp over its next
// period; the sources stop once that has surely been mixed.
constexpr auto kDeviceFadeTime = std::chrono::milliseconds(30);
// A made voice's queue holds this much more than the mix needs next: the
// resampler reads a few frames beyond the one it plays.
constexpr std::int64_t kResamplerReach = 64;
// On a device, how far ahead of the read position a made voice's queue is
// kept: enough for the frames the library mixes between two pumps (100 ms).
// A swap asked later in a cycle goes over at the boundary after, so more
// would delay changes; a queue that runs dry plays on from its next piece.
constexpr std::int64_t kDeviceLeadFrames = 4800;

}  // namespace

std::unique_ptr<OpenAlMixer> OpenAlMixer::open_loopback(SoundBankConfig sounds, DebugLog& log,
                                                        MixerOptions options) {
  std::string problem;
  auto output = OpenAlOutput::open_loopback(problem);
  if (!output) {
    log.line(problem);
    return nullptr;
  }
  // Same inputs, same output: a press waits for its decode.
  sounds.wait_for_decodes = true;
  return std::unique_ptr<OpenAlMixer>(
      new OpenAlMixer(std::move(output), std::move(sounds), log, options));
}

std::unique_ptr<OpenAlMixer> OpenAlMixer::open_device(SoundBankConfig sounds, DebugLog& log,
                                                      MixerOptions options, DeviceOptions device) {
  std::string problem;
  auto output = OpenAlOutput::open_device(device, problem);
  if (!output) {
    log.line(problem);
    return nullptr;
  }
  log.line("audio: " + output->description() + ", " + std::to_string(device.period_frames) +
           " frames x " + std::to_string(device.periods) + " periods at " +
           std::to_string(device.sample_rate) + " Hz");
  return std::unique_ptr<OpenAlMixer>(
      new OpenAlMixer(std::move(output), std::move(sounds), log, options));
}

OpenAlMixer::OpenAlMixer(std::unique_ptr<OpenAlOutput> output, SoundBankConfig sounds,
                         DebugLog& log, MixerOptions options)
    : VoicePool(*this, static_cast<int>(sounds.names.size())),
      output_(std::move(output)),
      log_(log),
      underruns_(output_->queue_ns()),
      options_(options) {
  output_->make_current();
  taken_.assign(sounds.names.size(), 0);
  bank_ = std::make_unique<SoundBank>(std::move(sounds), log);
  for (int i = 0; i < options_.voices; ++i) {
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) break;  // fewer voices than asked
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSourcef(source, AL_MAX_GAIN, static_cast<float>(kMaxVoiceGain));
    sources_.push_back(source);
  }
  held_.assign(sources_.size(), Held{});
  rates_.assign(sources_.size(), 1.0f);
  streams_.resize(sources_.size());
  fade_ends_.resize(sources_.size());
  open_slots();
}

OpenAlMixer::~OpenAlMixer() {
  output_->make_current();
  streams_.clear();
  for (ALuint source : sources_) {
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
  }
  alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
  bank_.reset();  // its buffers go before the context does
}

VoiceOutput::Supply OpenAlMixer::take(int sound) {
  output_->make_current();
  const ALuint buffer = bank_->acquire(sound);
  taken_[sound] = buffer;
  if (buffer != 0) return Supply::kReady;
  return bank_->pending(sound) ? Supply::kLater : Supply::kSilence;
}

void OpenAlMixer::start(int slot, int sound, bool loop, float rate, float gain) {
  output_->make_current();
  const ALuint source = sources_[slot];
  // Queued rather than static, so that a made loop can follow it (follow()).
  ALuint buffer = taken_[sound];
  alSourcei(source, AL_BUFFER, 0);
  alSourceQueueBuffers(source, 1, &buffer);
  alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcef(source, AL_PITCH, rate);
  alSourcef(source, AL_GAIN, gain);
  wake();
  alSourcePlay(source);
  held_[slot] = Held{sound, buffer};
  rates_[slot] = rate;
}

std::optional<std::int64_t> OpenAlMixer::follow(int slot, PieceFeed& feed,
                                                std::int64_t /*cycle_frames*/) {
  if (held_[slot].sound < 0 || held_[slot].buffer == 0) return std::nullopt;
  output_->make_current();
  if (!streams_[slot].follow(sources_[slot], held_[slot].buffer, feed, slot)) return std::nullopt;
  return 0;
}

std::shared_ptr<const std::vector<std::int16_t>> OpenAlMixer::samples(int sound) {
  return bank_->samples(sound);
}

void OpenAlMixer::start_pieces(int slot, int sound, PieceFeed& feed, float rate, float gain) {
  start_made(slot, feed, rate, gain);
  // The bank's use of the recording ends with the voice; the pieces are cut
  // from its samples, not from its buffer.
  held_[slot] = Held{sound, 0};
}

void OpenAlMixer::start_made(int slot, PieceFeed& feed, float rate, float gain) {
  output_->make_current();
  const ALuint source = sources_[slot];
  rates_[slot] = rate;
  streams_[slot].start(source, feed, slot, stream_lead(slot, 0));
  alSourcef(source, AL_PITCH, rate);
  alSourcef(source, AL_GAIN, gain);
  wake();
  alSourcePlay(source);
}

void OpenAlMixer::set_slot_rate(int slot, float rate) {
  output_->make_current();
  alSourcef(sources_[slot], AL_PITCH, rate);
  rates_[slot] = rate;
}

void OpenAlMixer::set_slot_gain(int slot, float gain) {
  output_->make_current();
  alSourcef(sources_[slot], AL_GAIN, gain);
}

bool OpenAlMixer::fade_out(const std::vector<int>& slots) {
  output_->make_current();
  if (options_.stop_fade_frames <= 0) {
    for (int slot : slots) stop(slot);
    return true;
  }
  // The source itself stops after the library's gain ramp has taken it to
  // zero: on a device once that has surely been mixed, on the loopback
  // device after the next render's first short call.
  const auto fade_end = std::chrono::steady_clock::now() + kDeviceFadeTime;
  for (int slot : slots) {
    fade_ends_[slot] = fade_end;
    alSourcef(sources_[slot], AL_GAIN, 0.0f);
  }
  return false;
}

bool OpenAlMixer::fade_done(int slot) {
  return !loopback() && std::chrono::steady_clock::now() >= fade_ends_[slot];
}

void OpenAlMixer::stop(int slot) {
  output_->make_current();
  const ALuint source = sources_[slot];
  streams_[slot].stop();
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, 0);
  if (held_[slot].sound >= 0) bank_->release(held_[slot].sound);
  held_[slot] = Held{};
}

bool OpenAlMixer::ended(int slot) {
  output_->make_current();
  ALint state = AL_STOPPED;
  alGetSourcei(sources_[slot], AL_SOURCE_STATE, &state);
  return state == AL_STOPPED || state == AL_INITIAL;
}

std::optional<SlotPlace> OpenAlMixer::place(int slot) {
  output_->make_current();
  const ALuint source = sources_[slot];
  ALint state = AL_STOPPED;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  if (state != AL_PLAYING && state != AL_PAUSED) return std::nullopt;
  const ALuint buffer = held_[slot].buffer;
  if (buffer == 0) return std::nullopt;
  ALint bytes = 0;
  ALint bits = 0;
  ALint channels = 0;
  ALint offset = 0;
  alGetBufferi(buffer, AL_SIZE, &bytes);
  alGetBufferi(buffer, AL_BITS, &bits);
  alGetBufferi(buffer, AL_CHANNELS, &channels);
  alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
  const std::int64_t frame_bytes = std::int64_t{bits / 8} * channels;
  if (frame_bytes <= 0) return std::nullopt;
  const std::int64_t length = bytes / frame_bytes;
  return SlotPlace{std::clamp<std::int64_t>(offset, 0, std::max<std::int64_t>(length - 1, 0)),
                   length};
}

std::optional<std::int64_t> OpenAlMixer::played(int slot) {
  if (!streams_[slot].active()) return std::nullopt;
  output_->make_current();
  const std::int64_t played = streams_[slot].played();
  if (played < 0) return std::nullopt;  // the recording it follows still plays
  return played;
}

std::int64_t OpenAlMixer::stream_lead(int slot, std::int64_t frames) const {
  // Loopback: what the next render mixes. Device: what the library may mix
  // before the next pump.
  const std::int64_t output = loopback() ? frames : kDeviceLeadFrames;
  return static_cast<std::int64_t>(std::ceil(static_cast<double>(output) * rates_[slot])) +
         kResamplerReach;
}

void OpenAlMixer::top_up_streams(std::int64_t frames) {
  for (std::size_t i = 0; i < streams_.size(); ++i) {
    if (streams_[i].active()) streams_[i].top_up(stream_lead(static_cast<int>(i), frames));
  }
}

void OpenAlMixer::preload(const std::vector<int>& sounds) {
  output_->make_current();
  bank_->preload(sounds);
}

void OpenAlMixer::pump() {
  output_->make_current();
  bank_->pump();
  start_waiting();
  if (!loopback()) {
    top_up_streams(0);
    end_fades(false);
    if (!resting_) watch_output();
  }
  collect_finished();
  if (!loopback()) rest_when_silent();
}

void OpenAlMixer::rest_when_silent() {
  if (resting_ || !output_->can_pause() || options_.rest_after_silence.count() <= 0) return;
  const auto now = std::chrono::steady_clock::now();
  // Fading voices count as busy, so the device is not paused before their ramps are over.
  if (busy_voices() > 0) {
    last_busy_ = now;
    return;
  }
  if (now - last_busy_ < options_.rest_after_silence) return;
  output_->pause();
  resting_ = true;
}

// Called before alSourcePlay(), so the device is running again when the new voice starts.
// Resetting last_busy_ begins a new silence period; the old time would let the device rest again
// too early.
void OpenAlMixer::wake() {
  if (!resting_) return;
  output_->resume();
  resting_ = false;
  last_busy_ = std::chrono::steady_clock::now();
  // The device clock stood still while paused: that was no dry queue.
  underruns_.restart();
}

void OpenAlMixer::watch_output() {
  const std::optional<std::int64_t> mixed = output_->mixed_ns();
  if (!mixed) return;
  // Wall time and mixed time are both in nanoseconds, so the counter can compare how far each has
  // moved between calls.
  const auto wall = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
  if (underruns_.observe(wall, *mixed)) {
    log_.line("audio: the output queue ran dry (" + std::to_string(underruns_.count()) +
              " so far)");
  }
}

void OpenAlMixer::render(int16_t* out, int frames) {
  if (frames <= 0) return;
  output_->make_current();
  if (!loopback()) {
    std::fill(out, out + frames, int16_t{0});
    return;
  }
  top_up_streams(frames);
  int done = 0;
  if (any_fading()) {
    // The library ramps a gain change across one render call, so the first
    // short call takes the stopped voices to zero; they end right after it.
    done = std::min(frames, options_.stop_fade_frames);
    output_->render(out, done);
    end_fades(true);
  }
  output_->render(out + done, frames - done);
  collect_finished();
}

}  // namespace rp
