#include "platform/web/web_audio_mixer.h"

#include <cmath>

#include "platform/web/page_bindings.h"

namespace rp {
namespace {

// How far ahead of what sounds a made voice's pieces are handed to the page:
// a swap asked later goes over at the boundary after.
constexpr double kMadeLeadFrames = 0.25 * 48000;
// The same while the page is hidden, whose frames come from a timer a tenth
// of a second apart (js/page.js): room for a frame or two that comes late.
constexpr double kHiddenLeadFrames = 0.5 * 48000;

// Whether `next` carries on where `last` left off, in the same loop: the
// page's looping source plays it already.
bool follows_on(const MadePiece& last, const MadePiece& next) {
  if (!last.samples || last.intro || next.intro || last.samples != next.samples) return false;
  const auto length = static_cast<std::int64_t>(last.samples->size());
  return length > 0 && (last.begin + last.frames) % length == next.begin;
}

}  // namespace

WebAudioMixer::WebAudioMixer(const std::vector<std::string>& sound_names, int voices)
    : VoicePool(*this, static_cast<int>(sound_names.size())),
      sounds_(static_cast<int>(sound_names.size())),
      made_(static_cast<std::size_t>(voices)),
      ended_(made_.size(), 0),
      rates_(made_.size(), 1.0f) {
  rp_audio_open(voices);
  for (std::size_t i = 0; i < sound_names.size(); ++i) {
    const std::string& name = sound_names[i];
    rp_audio_name(static_cast<int>(i), name.data(), static_cast<int>(name.size()));
  }
  open_slots();
}

void WebAudioMixer::start(int slot, int sound, bool loop, float rate, float gain) {
  ended_[slot] = 0;
  rates_[slot] = rate;
  // The page replaces whatever the slot played.
  rp_audio_play(slot, sound, loop ? 1 : 0, rate, gain);
}

void WebAudioMixer::start_made(int slot, PieceFeed& feed, float rate, float gain) {
  ended_[slot] = 0;
  rates_[slot] = rate;
  made_[slot] = MadeState{&feed, {}, 0};
  rp_audio_start_made(slot, rate, gain);
  top_up(slot);
}

std::optional<std::int64_t> WebAudioMixer::follow(int slot, PieceFeed& feed,
                                                  std::int64_t cycle_frames) {
  const int cycle = rp_audio_follow(slot, static_cast<double>(cycle_frames));
  if (cycle < 0) return std::nullopt;
  ended_[slot] = 0;
  // Its pieces go to the page from the next pump on, once the pool counts
  // from `cycle`.
  made_[slot] = MadeState{&feed, {}, 0};
  return cycle;
}

void WebAudioMixer::top_up(int slot) {
  MadeState& m = made_[slot];
  if (m.feed == nullptr) return;
  double played = 0;
  rp_audio_played(slot, &played);
  const double lead =
      (rp_audio_hidden() != 0 ? kHiddenLeadFrames : kMadeLeadFrames) * std::max(1.0f, rates_[slot]);
  // What follows an intro goes to the page with it: a hidden page runs no
  // frames, and its looping sources play on by themselves.
  while (static_cast<double>(m.handed_end) < played + lead || m.last.intro) {
    MadePiece piece = m.feed->next_piece(slot);
    if (!piece.samples || piece.frames <= 0) break;
    if (!follows_on(m.last, piece)) {
      rp_audio_made_piece(slot, piece.samples->data(), static_cast<int>(piece.samples->size()),
                          static_cast<double>(piece.begin), static_cast<double>(m.handed_end),
                          piece.intro ? 0 : 1);
    }
    m.handed_end += piece.frames;
    m.last = std::move(piece);
  }
}

void WebAudioMixer::set_slot_rate(int slot, float rate) {
  rates_[slot] = rate;
  rp_audio_rate(slot, rate);
}

void WebAudioMixer::set_slot_gain(int slot, float gain) { rp_audio_gain(slot, gain); }

bool WebAudioMixer::fade_out(const std::vector<int>& /*slots*/) {
  // The page ramps every voice down itself and forgets them at once.
  rp_audio_stop_all();
  for (std::size_t i = 0; i < made_.size(); ++i) {
    made_[i] = MadeState{};
    ended_[i] = 0;
  }
  return true;
}

void WebAudioMixer::stop(int slot) {
  rp_audio_stop(slot);
  made_[slot] = MadeState{};
  ended_[slot] = 0;
}

void WebAudioMixer::take_ended() {
  int ended[64];
  int count = 0;
  while ((count = rp_audio_take_ended(ended, 64)) > 0) {
    for (int i = 0; i < count; ++i) {
      if (ended[i] >= 0 && ended[i] < static_cast<int>(ended_.size())) ended_[ended[i]] = 1;
    }
    if (count < 64) break;
  }
}

bool WebAudioMixer::ended(int slot) {
  take_ended();
  return ended_[slot] != 0;
}

std::optional<SlotPlace> WebAudioMixer::place(int slot) {
  double frame = 0;
  double length = 0;
  if (rp_audio_position(slot, &frame, &length) == 0 || length < 1) return std::nullopt;
  return SlotPlace{static_cast<std::int64_t>(frame), static_cast<std::int64_t>(length)};
}

std::optional<std::int64_t> WebAudioMixer::played(int slot) {
  double frames = 0;
  if (rp_audio_played(slot, &frames) == 0) return std::nullopt;
  return static_cast<std::int64_t>(frames);
}

bool WebAudioMixer::fetching(int slot) { return rp_audio_waiting(slot) != 0; }

void WebAudioMixer::preload(const std::vector<int>& sounds) {
  rp_audio_preload(sounds.data(), static_cast<int>(sounds.size()));
}

void WebAudioMixer::pump() {
  collect_finished();
  for (int slot = 0; slot < slot_count(); ++slot) top_up(slot);
}

}  // namespace rp
