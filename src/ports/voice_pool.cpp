/*
 * Shares a fixed set of output slots among many sounds. A press starts at once, waits for its
 * recording or is dropped, and choose_slot may take the place of an older voice for it. slots_,
 * made_ and looping_ run in parallel, indexed by slot, while pitch_, gain_, rate_ and cycles_ are
 * indexed by sound. open_slots() has to come first, since without slots no voice can start. A
 * voice leaves its slot through end_voice, or through clear alone when the output has already
 * ended it.
 */
#include "ports/voice_pool.h"

#include <algorithm>

namespace rp {

// A negative count gives empty tables. The other tables take their size from pitch_, so pitch_
// must stay declared before them in the class.
VoicePool::VoicePool(VoiceOutput& output, int sounds)
    : output_(output),
      pitch_(static_cast<std::size_t>(std::max(sounds, 0)), 1.0f),
      gain_(pitch_.size(), 1.0f),
      rate_(pitch_.size(), 1.0),
      cycles_(pitch_.size(), 1) {}

void VoicePool::open_slots() {
  slots_.assign(static_cast<std::size_t>(output_.slot_count()), VoiceSlot{});
  // unique_ptr cannot be copied, so assign() with a fill value is no option here; clearing first
  // also drops the old voices, and resize() then fills with nulls.
  made_.clear();
  made_.resize(slots_.size());
  looping_.assign(slots_.size(), 0);
}

// The range is checked before the output is asked, and callers rely on it to index the per-sound
// tables.
bool VoicePool::known(int sound) const {
  return sound >= 0 && sound < static_cast<int>(pitch_.size()) && output_.known(sound);
}

void VoicePool::play(int sound, bool loop, int priority) {
  if (!known(sound)) return;
  // Voices that have ended give up their slots first, so that a sounding one is not displaced
  // needlessly.
  collect_finished();
  switch (output_.take(sound)) {
    case VoiceOutput::Supply::kReady:
      start_recording(sound, loop, priority);
      break;
    case VoiceOutput::Supply::kLater:
      // Starts as soon as the output has it.
      waiting_.push_back(WaitingPlay{sound, loop, priority});
      break;
    case VoiceOutput::Supply::kSilence:
      break;
  }
}

void VoicePool::start_waiting() {
  // Presses are tried in the order they were made, and those that must wait longer go into a new
  // list, because waiting_ is being iterated.
  std::vector<WaitingPlay> still;
  for (const WaitingPlay& w : waiting_) {
    if (output_.pending(w.sound)) {
      still.push_back(w);
      continue;
    }
    const VoiceOutput::Supply supply = output_.take(w.sound);
    if (supply == VoiceOutput::Supply::kReady) {
      start_recording(w.sound, w.loop, w.priority);
    } else if (supply == VoiceOutput::Supply::kLater) {
      still.push_back(w);  // gone again before its turn: asked for anew
    }
  }
  waiting_ = std::move(still);
}

int VoicePool::free_slot(int priority) {
  const int slot = choose_slot(slots_, priority);
  // Ending the old voice also empties made_[slot], which start_recording relies on when it tests
  // that entry.
  if (slot >= 0 && slots_[slot].sound >= 0) end_voice(slot);
  return slot;
}

void VoicePool::start_recording(int sound, bool loop, int priority) {
  const int slot = free_slot(priority);
  if (slot < 0) {
    // The recording was already taken but no voice will hold it, so it is handed back.
    output_.release(sound);
    return;
  }
  // This has to be set before the output starts, because next_piece answers with an empty piece
  // while made_[slot] is null.
  if (loop) made_[slot] = recording_in_cycles(sound);
  if (made_[slot]) {
    output_.start_pieces(slot, sound, *this, pitch_[sound], gain_[sound]);
  } else {
    output_.start(slot, sound, loop, pitch_[sound], gain_[sound]);
  }
  // The growing number orders voices by start: newest() looks for the highest, choose_slot for the
  // lowest among equals.
  slots_[slot] = VoiceSlot{sound, priority, ++started_, false};
  looping_[slot] = loop ? 1 : 0;
}

std::unique_ptr<MadeVoice> VoicePool::recording_in_cycles(int sound) const {
  const int cycles = cycles_[sound];
  if (cycles <= 1) return nullptr;
  auto samples = output_.samples(sound);
  if (!samples || samples->empty() || samples->size() % static_cast<std::size_t>(cycles) != 0) {
    return nullptr;  // cycles of unequal length: it plays whole
  }
  // Worked out before samples is moved from below. 96000 samples in 4 cycles give 24000 frames
  // each; 96001 would have been turned away above.
  const auto cycle_frames = static_cast<std::int64_t>(samples->size()) / cycles;
  return std::make_unique<MadeVoice>(
      MadeLoop{.samples = std::move(samples), .cycle_frames = cycle_frames, .recording = true},
      MadeLoop{});
}

void VoicePool::set_cycles(int sound, int cycles) {
  if (known(sound)) cycles_[sound] = std::max(cycles, 1);
}

void VoicePool::play_made(int sound, MadeLoop loop, MadeLoop intro, int priority) {
  if (!known(sound) || loop_cycles(loop) == 0) return;
  collect_finished();
  const int slot = free_slot(priority);
  if (slot < 0) return;
  made_[slot] = std::make_unique<MadeVoice>(std::move(loop), intro);
  slots_[slot] = VoiceSlot{sound, priority, ++started_, false};
  looping_[slot] = 1;
  output_.start_made(slot, *this, pitch_[sound], gain_[sound]);
}

void VoicePool::swap_at_cycle(int sound, MadeLoop loop) {
  if (!known(sound) || loop_cycles(loop) == 0) return;
  const int slot = newest(sound);
  if (slot < 0) return;
  if (made_[slot]) {
    made_[slot]->swap(std::move(loop));
    return;
  }
  if (looping_[slot] == 0) return;
  // A recording played whole goes over where its output can end it.
  const std::optional<SlotPlace> place = output_.place(slot);
  const std::int64_t length = place ? place->length : 0;
  const int cycles = cycles_[sound];
  // A length of 96000 with 4 cycles gives 24000; one that does not divide evenly counts as a
  // single cycle. cycles is at least 1, by the constructor and set_cycles, so the division is
  // defined.
  const std::int64_t cycle_frames = length % cycles == 0 ? length / cycles : length;
  // In place before follow(), which is given this pool as the feed. If follow() returns nothing it
  // is removed again, and the slot counts as a plain recording as before.
  made_[slot] = std::make_unique<MadeVoice>(std::move(loop), MadeLoop{});
  const std::optional<std::int64_t> cycle = output_.follow(slot, *this, cycle_frames);
  if (cycle) {
    made_[slot]->count_from(*cycle);
  } else {
    made_[slot].reset();
  }
}

MadePiece VoicePool::next_piece(int slot) {
  if (slot < 0 || slot >= static_cast<int>(made_.size()) || !made_[slot]) return {};
  return made_[slot]->next();
}

void VoicePool::stop_all() {
  // Given up once per press, so a sound waiting twice is given up twice.
  for (const WaitingPlay& w : waiting_) output_.give_up(w.sound);
  waiting_.clear();
  std::vector<int> playing;
  for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
    if (slots_[i].sound >= 0 && !slots_[i].fading) playing.push_back(i);
  }
  // Silent from now on as far as the app can tell, though the output may
  // still be ramping them down.
  const bool ended = output_.fade_out(playing);
  for (int i : playing) {
    // Voices the output has already ended need no stop(). The others keep their slot, marked as
    // fading, until end_fades() or a new voice takes it.
    if (ended) {
      clear(i);
    } else {
      slots_[i].fading = true;
    }
  }
}

void VoicePool::set_pitch(int sound, double factor) {
  const auto value = voice_pitch(factor);
  if (!known(sound) || !value) return;
  pitch_[sound] = *value;
  // Kept as a double so that position() reports 1.1 as 1.1, not as its float rounding. NaN has
  // already returned above.
  rate_[sound] = std::clamp(factor, 0.0, kMaxVoicePitch);
  for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
    if (slots_[i].sound == sound && !slots_[i].fading) output_.set_slot_rate(i, *value);
  }
}

void VoicePool::set_gain(int sound, double gain, double /*fade_ms*/) {
  const auto value = voice_gain(gain);
  if (!known(sound) || !value) return;
  gain_[sound] = *value;
  for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
    if (slots_[i].sound == sound && !slots_[i].fading) output_.set_slot_gain(i, *value);
  }
}

int VoicePool::newest(int sound) const {
  int found = -1;
  for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
    const VoiceSlot& slot = slots_[i];
    // Fading voices are passed over, so after stop_all a sound has no position even while it ramps
    // down.
    if (slot.sound != sound || slot.fading) continue;
    if (found < 0 || slot.started > slots_[found].started) found = i;
  }
  return found;
}

std::optional<SlotPosition> VoicePool::position(int sound) {
  if (!known(sound)) return std::nullopt;
  const int slot = newest(sound);
  if (slot < 0) return std::nullopt;
  if (made_[slot]) {
    const std::optional<std::int64_t> played = output_.played(slot);
    // Without a played count the code falls through to the output's own place for the slot.
    if (played) return made_[slot]->position(*played, rate_[sound]);
  }
  const std::optional<SlotPlace> place = output_.place(slot);
  if (!place) return std::nullopt;
  return SlotPosition{place->frame, place->length, rate_[sound]};
}

bool VoicePool::waiting(int sound) {
  if (!known(sound)) return false;
  const auto pressed = [sound](const WaitingPlay& w) { return w.sound == sound; };
  if (std::any_of(waiting_.begin(), waiting_.end(), pressed)) return true;
  const int slot = newest(sound);
  return slot >= 0 && !made_[slot] && output_.fetching(slot);
}

int VoicePool::busy_voices() {
  collect_finished();
  return static_cast<int>(
      std::count_if(slots_.begin(), slots_.end(), [](const VoiceSlot& s) { return s.sound >= 0; }));
}

void VoicePool::collect_finished() {
  for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
    // Fading voices are left to end_fades().
    if (slots_[i].sound >= 0 && !slots_[i].fading && output_.ended(i)) end_voice(i);
  }
}

void VoicePool::end_fades(bool all) {
  for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
    if (slots_[i].fading && (all || output_.fade_done(i))) end_voice(i);
  }
}

bool VoicePool::any_fading() const {
  return std::any_of(slots_.begin(), slots_.end(), [](const VoiceSlot& s) { return s.fading; });
}

void VoicePool::end_voice(int slot) {
  output_.stop(slot);
  clear(slot);
}

// Resets the pool's own records only; the output is not told, which is why end_voice calls stop()
// first.
void VoicePool::clear(int slot) {
  slots_[slot] = VoiceSlot{};
  made_[slot].reset();
  looping_[slot] = 0;
}

}  // namespace rp
