#include "platform/openal/openal_mixer.h"

#include <algorithm>
#include <cmath>

namespace rp {
namespace {

// On a device, stop_all's fade is the library's own gain ramp over its next
// period; the sources stop once that has surely been mixed.
constexpr auto kDeviceFadeTime = std::chrono::milliseconds(30);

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
    : output_(std::move(output)), log_(log), underruns_(output_->queue_ns()), options_(options) {
  output_->make_current();
  std::size_t count = sounds.names.size();
  bank_ = std::make_unique<SoundBank>(std::move(sounds), log);
  pitch_.assign(count, 1.0f);
  gain_.assign(count, 1.0f);
  rate_.assign(count, 1.0);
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
  slots_.resize(sources_.size());
  fade_ends_.resize(sources_.size());
}

OpenAlMixer::~OpenAlMixer() {
  output_->make_current();
  for (ALuint source : sources_) {
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
  }
  alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
  bank_.reset();  // its buffers go before the context does
}

void OpenAlMixer::play(int sound, bool loop, int priority) {
  if (!bank_->known(sound)) return;
  output_->make_current();
  collect_finished();
  ALuint buffer = bank_->acquire(sound);
  if (buffer != 0) {
    start_voice(sound, buffer, loop, priority);
  } else if (bank_->pending(sound)) {
    // Starts as soon as the worker has decoded it.
    waiting_.push_back(WaitingPlay{sound, loop, priority});
  }
}

void OpenAlMixer::start_waiting() {
  std::vector<WaitingPlay> still;
  for (const WaitingPlay& w : waiting_) {
    if (bank_->pending(w.sound)) {
      still.push_back(w);
      continue;
    }
    ALuint buffer = bank_->acquire(w.sound);
    if (buffer != 0) {
      start_voice(w.sound, buffer, w.loop, w.priority);
    } else if (bank_->pending(w.sound)) {
      still.push_back(w);  // evicted again before its turn: asked for anew
    }
  }
  waiting_ = std::move(still);
}

void OpenAlMixer::start_voice(int sound, ALuint buffer, bool loop, int priority) {
  int slot = choose_slot(slots_, priority);
  if (slot < 0) {
    bank_->release(sound);
    return;
  }
  if (slots_[slot].sound >= 0) end_voice(slot);
  ALuint source = sources_[slot];
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcef(source, AL_PITCH, pitch_[sound]);
  alSourcef(source, AL_GAIN, gain_[sound]);
  wake();
  alSourcePlay(source);
  slots_[slot] = VoiceSlot{sound, priority, ++started_, false};
}

void OpenAlMixer::stop_all() {
  output_->make_current();
  for (const WaitingPlay& w : waiting_) bank_->give_up(w.sound);
  waiting_.clear();
  auto fade_end = std::chrono::steady_clock::now() + kDeviceFadeTime;
  for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
    VoiceSlot& slot = slots_[i];
    if (slot.sound < 0 || slot.fading) continue;
    if (options_.stop_fade_frames <= 0) {
      end_voice(i);
      continue;
    }
    // Silent from now on as far as the app can tell; the source itself stops
    // after the library's gain ramp has taken it to zero.
    slot.fading = true;
    fade_ends_[i] = fade_end;
    alSourcef(sources_[i], AL_GAIN, 0.0f);
  }
}

void OpenAlMixer::set_pitch(int sound, double factor) {
  const auto value = voice_pitch(factor);
  if (!bank_->known(sound) || !value) return;
  const float pitch = *value;
  pitch_[sound] = pitch;
  rate_[sound] = std::clamp(factor, 0.0, kMaxVoicePitch);
  output_->make_current();
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].sound == sound && !slots_[i].fading) alSourcef(sources_[i], AL_PITCH, pitch);
  }
}

void OpenAlMixer::set_gain(int sound, double gain, double /*fade_ms*/) {
  const auto clamped = voice_gain(gain);
  if (!bank_->known(sound) || !clamped) return;
  const float value = *clamped;
  gain_[sound] = value;
  output_->make_current();
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].sound == sound && !slots_[i].fading) alSourcef(sources_[i], AL_GAIN, value);
  }
}

std::optional<SlotPosition> OpenAlMixer::position(int sound) {
  if (!bank_->known(sound)) return std::nullopt;
  int newest = -1;
  for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
    const VoiceSlot& slot = slots_[i];
    if (slot.sound != sound || slot.fading) continue;
    if (newest < 0 || slot.started > slots_[newest].started) newest = i;
  }
  if (newest < 0) return std::nullopt;
  output_->make_current();
  const ALuint source = sources_[newest];
  ALint state = AL_STOPPED;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  if (state != AL_PLAYING && state != AL_PAUSED) return std::nullopt;
  ALint buffer = 0;
  ALint bytes = 0;
  ALint bits = 0;
  ALint channels = 0;
  ALint offset = 0;
  alGetSourcei(source, AL_BUFFER, &buffer);
  alGetBufferi(static_cast<ALuint>(buffer), AL_SIZE, &bytes);
  alGetBufferi(static_cast<ALuint>(buffer), AL_BITS, &bits);
  alGetBufferi(static_cast<ALuint>(buffer), AL_CHANNELS, &channels);
  alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
  const std::int64_t frame_bytes = std::int64_t{bits / 8} * channels;
  if (frame_bytes <= 0) return std::nullopt;
  const std::int64_t length = bytes / frame_bytes;
  return SlotPosition{std::clamp<std::int64_t>(offset, 0, std::max<std::int64_t>(length - 1, 0)),
                      length, rate_[sound]};
}

bool OpenAlMixer::waiting(int sound) {
  return std::any_of(waiting_.begin(), waiting_.end(),
                     [sound](const WaitingPlay& w) { return w.sound == sound; });
}

void OpenAlMixer::preload(const std::vector<int>& sounds) {
  output_->make_current();
  bank_->preload(sounds);
}

void OpenAlMixer::pump() {
  output_->make_current();
  bank_->pump();
  if (!waiting_.empty()) start_waiting();
  if (!loopback()) {
    end_fading_voices(true);
    if (!resting_) watch_output();
  }
  collect_finished();
  if (!loopback()) rest_when_silent();
}

void OpenAlMixer::rest_when_silent() {
  if (resting_ || !output_->can_pause() || options_.rest_after_silence.count() <= 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (busy_voices() > 0) {
    last_busy_ = now;
    return;
  }
  if (now - last_busy_ < options_.rest_after_silence) return;
  output_->pause();
  resting_ = true;
}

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
  int done = 0;
  if (any_fading()) {
    // The library ramps a gain change across one render call, so the first
    // short call takes the stopped voices to zero; they end right after it.
    done = std::min(frames, options_.stop_fade_frames);
    output_->render(out, done);
    end_fading_voices(false);
  }
  output_->render(out + done, frames - done);
  collect_finished();
}

int OpenAlMixer::busy_voices() {
  collect_finished();
  return static_cast<int>(
      std::count_if(slots_.begin(), slots_.end(), [](const VoiceSlot& s) { return s.sound >= 0; }));
}

void OpenAlMixer::collect_finished() {
  for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
    if (slots_[i].sound < 0 || slots_[i].fading) continue;
    ALint state = AL_STOPPED;
    alGetSourcei(sources_[i], AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED || state == AL_INITIAL) end_voice(i);
  }
}

void OpenAlMixer::end_voice(int slot) {
  ALuint source = sources_[slot];
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, 0);
  bank_->release(slots_[slot].sound);
  slots_[slot] = VoiceSlot{};
}

void OpenAlMixer::end_fading_voices(bool only_expired) {
  auto now = std::chrono::steady_clock::now();
  for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
    if (!slots_[i].fading) continue;
    if (only_expired && now < fade_ends_[i]) continue;
    end_voice(i);
  }
}

bool OpenAlMixer::any_fading() const {
  return std::any_of(slots_.begin(), slots_.end(), [](const VoiceSlot& s) { return s.fading; });
}

}  // namespace rp
