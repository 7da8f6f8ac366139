/*
 * Stands in for a real voice output so that a voice pool can be tested without audio. Calls that
 * act on a voice or a recording are appended to `calls` as text, in order, while questions such as
 * ended() or place() are answered from the public fields a test fills in beforehand. Made voices
 * work the other way round: the pool hands over a PieceFeed, the fake keeps a pointer to it per
 * slot, and pull() asks it for pieces as a playing output would.
 */
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ports/voice_output.h"

namespace rp::test {

// A voice output that writes down what it is asked, and answers as a test
// sets it up. A made voice's pieces are pulled with pull().
class FakeVoiceOutput : public VoiceOutput {
 public:
  explicit FakeVoiceOutput(int slots, int sounds = 8) : slots_(slots), sounds_(sounds) {
    // One entry per slot, null while the slot has no feed. The methods index it by slot without a
    // range check, so slots must lie in 0 to slots - 1.
    feeds_.resize(slots, nullptr);
  }

  // Tests compare these lines word for word, so a changed wording or another noted call breaks
  // their expectations.
  std::vector<std::string> calls;
  std::map<int, Supply> supply;       // per sound; kReady when not set
  std::map<int, bool> still_pending;  // per sound
  std::vector<int> ended_slots;       // one-shots that ran out
  bool fades_at_once = false;
  bool follows = true;            // follow() can take a recording's voice over
  std::int64_t follow_cycle = 0;  // the cycle follow() says its pieces take over
  std::vector<int> faded;         // slots whose fade is done
  std::map<int, SlotPlace> places;
  std::set<int> fetching_slots;  // voices started before their samples came
  std::map<int, std::int64_t> played_frames;
  // Per sound: the samples an output could play cycle by cycle.
  std::map<int, std::shared_ptr<const std::vector<std::int16_t>>> recordings;

  // The next `count` pieces of the made voice in `slot`.
  std::vector<MadePiece> pull(int slot, int count) {
    std::vector<MadePiece> pieces;
    // A slot without a feed gives an empty list, which is how a test shows that no made voice
    // plays there.
    for (int i = 0; i < count && feeds_[slot] != nullptr; ++i) {
      pieces.push_back(feeds_[slot]->next_piece(slot));
    }
    return pieces;
  }

  [[nodiscard]] int slot_count() const override { return slots_; }
  [[nodiscard]] bool known(int sound) const override { return sound >= 0 && sound < sounds_; }
  Supply take(int sound) override {
    calls.push_back("take " + std::to_string(sound));
    const auto it = supply.find(sound);
    return it == supply.end() ? Supply::kReady : it->second;
  }
  [[nodiscard]] bool pending(int sound) const override {
    const auto it = still_pending.find(sound);
    return it != still_pending.end() && it->second;
  }
  void release(int sound) override { calls.push_back("release " + std::to_string(sound)); }
  void give_up(int sound) override { calls.push_back("give_up " + std::to_string(sound)); }
  // Leaves feeds_ as it is: a former feed goes in stop(), which the pool calls before it starts a
  // new voice in a stolen slot.
  void start(int slot, int sound, bool loop, float rate, float gain) override {
    calls.push_back("start " + std::to_string(slot) + " sound " + std::to_string(sound) +
                    (loop ? " loop" : " once") + " rate " + number(rate) + " gain " + number(gain));
  }
  void start_made(int slot, PieceFeed& feed, float rate, float gain) override {
    // Only the address is kept, so the feed has to live until stop() clears the slot or another
    // feed takes its place.
    feeds_[slot] = &feed;
    calls.push_back("start_made " + std::to_string(slot) + " rate " + number(rate) + " gain " +
                    number(gain));
  }
  std::shared_ptr<const std::vector<std::int16_t>> samples(int sound) override {
    const auto it = recordings.find(sound);
    return it == recordings.end() ? nullptr : it->second;
  }
  void start_pieces(int slot, int sound, PieceFeed& feed, float rate, float gain) override {
    feeds_[slot] = &feed;
    calls.push_back("start_pieces " + std::to_string(slot) + " sound " + std::to_string(sound) +
                    " rate " + number(rate) + " gain " + number(gain));
  }
  std::optional<std::int64_t> follow(int slot, PieceFeed& feed,
                                     std::int64_t cycle_frames) override {
    // Noted before the refusal below, so a test sees the attempt and its cycle length even when
    // `follows` is false. The feed is not kept in that case.
    calls.push_back("follow " + std::to_string(slot) + " cycles of " +
                    std::to_string(cycle_frames));
    if (!follows) return std::nullopt;
    feeds_[slot] = &feed;
    return follow_cycle;
  }
  void set_slot_rate(int slot, float rate) override {
    calls.push_back("rate " + std::to_string(slot) + " " + number(rate));
  }
  void set_slot_gain(int slot, float gain) override {
    calls.push_back("gain " + std::to_string(slot) + " " + number(gain));
  }
  bool fade_out(const std::vector<int>& slots) override {
    // All slots share one line, such as "fade_out 0 1", and an empty list still notes a bare
    // "fade_out".
    std::string line = "fade_out";
    for (int s : slots) {
      line += ' ';
      line += std::to_string(s);
    }
    calls.push_back(line);
    return fades_at_once;
  }
  [[nodiscard]] bool fade_done(int slot) override { return contains(faded, slot); }
  void stop(int slot) override {
    feeds_[slot] = nullptr;
    calls.push_back("stop " + std::to_string(slot));
  }
  [[nodiscard]] bool ended(int slot) override { return contains(ended_slots, slot); }
  [[nodiscard]] bool fetching(int slot) override { return fetching_slots.count(slot) > 0; }
  std::optional<SlotPlace> place(int slot) override {
    const auto it = places.find(slot);
    if (it == places.end()) return std::nullopt;
    return it->second;
  }
  // Without an entry the answer is nullopt. A test can so keep a recording sounding through
  // `places` after follow() was accepted, and move on to the made loop by setting a count here.
  std::optional<std::int64_t> played(int slot) override {
    const auto it = played_frames.find(slot);
    if (it == played_frames.end()) return std::nullopt;
    return it->second;
  }

 private:
  static bool contains(const std::vector<int>& list, int value) {
    for (int v : list) {
      if (v == value) return true;
    }
    return false;
  }
  static std::string number(float value) {
    char text[32];
    // %g drops trailing zeros and keeps six significant digits: 1 is noted as "1" and 0.25 as
    // "0.25".
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
  }

  int slots_;
  int sounds_;
  std::vector<PieceFeed*> feeds_;
};

}  // namespace rp::test
