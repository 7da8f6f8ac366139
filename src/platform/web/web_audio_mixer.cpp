#include "platform/web/web_audio_mixer.h"

#include <algorithm>

#include "platform/web/page_bindings.h"

namespace rp {

WebAudioMixer::WebAudioMixer(const std::vector<std::string>& sound_names, int voices)
    : slots_(static_cast<std::size_t>(voices)),
      pitch_(sound_names.size(), 1.0f),
      gain_(sound_names.size(), 1.0f),
      rate_(sound_names.size(), 1.0) {
  rp_audio_open(voices);
  for (std::size_t i = 0; i < sound_names.size(); ++i) {
    const std::string& name = sound_names[i];
    rp_audio_name(static_cast<int>(i), name.data(), static_cast<int>(name.size()));
  }
}

void WebAudioMixer::play(int sound, bool loop, int priority) {
  if (!known(sound)) return;
  pump();
  const int slot = choose_slot(slots_, priority);
  if (slot < 0) return;
  slots_[slot] = VoiceSlot{sound, priority, ++started_, false};
  // The page replaces whatever the slot played.
  rp_audio_play(slot, sound, loop ? 1 : 0, pitch_[sound], gain_[sound]);
}

void WebAudioMixer::stop_all() {
  rp_audio_stop_all();
  for (VoiceSlot& slot : slots_) slot = VoiceSlot{};
}

void WebAudioMixer::set_pitch(int sound, double factor) {
  const auto value = voice_pitch(factor);
  if (!known(sound) || !value) return;
  pitch_[sound] = *value;
  rate_[sound] = std::clamp(factor, 0.0, kMaxVoicePitch);
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].sound == sound) rp_audio_rate(static_cast<int>(i), *value);
  }
}

void WebAudioMixer::set_gain(int sound, double gain, double /*fade_ms*/) {
  const auto value = voice_gain(gain);
  if (!known(sound) || !value) return;
  gain_[sound] = *value;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].sound == sound) rp_audio_gain(static_cast<int>(i), *value);
  }
}

std::optional<SlotPosition> WebAudioMixer::position(int sound) {
  if (!known(sound)) return std::nullopt;
  const int newest = newest_slot(sound);
  if (newest < 0) return std::nullopt;
  double frame = 0;
  double length = 0;
  if (rp_audio_position(newest, &frame, &length) == 0 || length < 1) return std::nullopt;
  return SlotPosition{static_cast<std::int64_t>(frame), static_cast<std::int64_t>(length),
                      rate_[sound]};
}

bool WebAudioMixer::waiting(int sound) {
  if (!known(sound)) return false;
  const int newest = newest_slot(sound);
  return newest >= 0 && rp_audio_waiting(newest) != 0;
}

int WebAudioMixer::newest_slot(int sound) const {
  int newest = -1;
  for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
    if (slots_[i].sound != sound) continue;
    if (newest < 0 || slots_[i].started > slots_[newest].started) newest = i;
  }
  return newest;
}

void WebAudioMixer::preload(const std::vector<int>& sounds) {
  rp_audio_preload(sounds.data(), static_cast<int>(sounds.size()));
}

void WebAudioMixer::pump() {
  int ended[64];
  int count = 0;
  while ((count = rp_audio_take_ended(ended, 64)) > 0) {
    for (int i = 0; i < count; ++i) {
      if (ended[i] >= 0 && ended[i] < static_cast<int>(slots_.size())) slots_[ended[i]] = {};
    }
    if (count < 64) break;
  }
}

}  // namespace rp
