#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace rp {

// A stretch of a made loop's samples that a voice plays through once: one
// cycle of the loop, or the whole intro.
struct MadePiece {
  std::shared_ptr<const std::vector<std::int16_t>> samples;
  std::int64_t begin = 0;   // its first frame in `samples`
  std::int64_t frames = 0;  // 0: nothing (the voice has nothing more to play)
  bool intro = false;       // the intro, played once; a loop's cycles follow each other
};

// Where a recording's voice stands: the frame it plays next, of `length`.
struct SlotPlace {
  std::int64_t frame = 0;
  std::int64_t length = 0;
};

// Hands a made voice its pieces, one after the other, when its output needs
// the next one. The pool answers; the output decides how far ahead it asks.
class PieceFeed {
 public:
  virtual ~PieceFeed() = default;
  virtual MadePiece next_piece(int slot) = 0;
};

// What one audio backend does for the voice pool: numbered slots, each of
// which plays one voice. Which slot a voice takes, the sounds' rates and
// gains, and what a made voice plays next are the pool's business.
class VoiceOutput {
 public:
  virtual ~VoiceOutput() = default;

  // Whether a recording can be started now.
  enum class Supply {
    kReady,    // start() may take it (the output holds it until then, or release())
    kLater,    // asked for; ask again once a frame (give_up() when no longer wanted)
    kSilence,  // unknown, missing or unreadable: it plays nothing
  };
  [[nodiscard]] virtual int slot_count() const = 0;
  [[nodiscard]] virtual bool known(int sound) const = 0;
  virtual Supply take(int sound) = 0;
  // A take() answered kLater, and the recording is still on its way.
  [[nodiscard]] virtual bool pending(int sound) const = 0;
  virtual void release(int sound) = 0;
  virtual void give_up(int sound) = 0;

  // Starts a voice of `sound` in a free slot: its recording from the start.
  virtual void start(int slot, int sound, bool loop, float rate, float gain) = 0;
  // Starts a made voice in a free slot: the pieces that `feed` hands out for
  // this slot, gaplessly, as many as the output needs ahead of what it plays.
  virtual void start_made(int slot, PieceFeed& feed, float rate, float gain) = 0;
  // The samples of a recording that take() had ready, when the output can
  // play them as a made voice's pieces (48 000 Hz mono): start_pieces()
  // plays them cycle by cycle. Null when it cannot.
  virtual std::shared_ptr<const std::vector<std::int16_t>> samples(int /*sound*/) {
    return nullptr;
  }
  // Starts a voice of `sound` whose recording plays as the pieces that `feed`
  // hands out for this slot (cut from samples()), holding the recording as
  // start() does until stop().
  virtual void start_pieces(int slot, int /*sound*/, PieceFeed& feed, float rate, float gain) {
    start_made(slot, feed, rate, gain);
  }
  // A looping recording's voice, whose recording holds cycles of
  // `cycle_frames` (its whole length: one): at one of their boundaries ahead
  // of what it plays it goes on with the pieces that `feed` hands out for
  // this slot, in place of the recording. Gives the cycle whose place the
  // pieces take (0: the end of the pass), so that they count on from there;
  // an output that cannot end a recording inside its pass takes cycle 0.
  // Nothing when it cannot follow at all (it plays on as it did). No piece
  // is asked for before this returns.
  virtual std::optional<std::int64_t> follow(int slot, PieceFeed& feed,
                                             std::int64_t cycle_frames) = 0;
  virtual void set_slot_rate(int slot, float rate) = 0;
  virtual void set_slot_gain(int slot, float gain) = 0;
  // Ramps these slots' voices down to silence (stop_all). True when they
  // have ended at once; else each ends once fade_done() says so.
  virtual bool fade_out(const std::vector<int>& slots) = 0;
  [[nodiscard]] virtual bool fade_done(int slot) = 0;
  // Ends the slot's voice at once; the slot is free again.
  virtual void stop(int slot) = 0;
  // A voice that has played to its end (a one-shot, or a made voice whose
  // feed ran out).
  [[nodiscard]] virtual bool ended(int slot) = 0;

  // A recording's voice: the frame it plays next. Nothing while it has no
  // samples yet, or none any more.
  virtual std::optional<SlotPlace> place(int slot) = 0;
  // A recording's voice started before its samples came (an output that
  // fetches them itself): it sounds once they are there. A query.
  [[nodiscard]] virtual bool fetching(int /*slot*/) { return false; }
  // A made voice: frames of its pieces played so far, from its start (for
  // a voice that follows a recording: nothing until the pieces begin).
  virtual std::optional<std::int64_t> played(int slot) = 0;
};

}  // namespace rp
