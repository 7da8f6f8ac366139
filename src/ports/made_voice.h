#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "ports/mixer.h"
#include "ports/voice_output.h"

namespace rp {

// Whole cycles of `loop` (a trailing part shorter than a cycle is never
// played); 0 when it cannot be played at all.
std::int64_t loop_cycles(const MadeLoop& loop);

// What a made voice plays, piece by piece: its intro once, then the cycles of
// its loop in turn. A swap takes over from the next cycle handed out and
// keeps counting cycles, so that the bar goes on: after cycle k of the old
// loop comes cycle k + 1 (modulo its cycles) of the new one.
class MadeVoice {
 public:
  // `loop` must have loop_cycles() > 0; an intro without samples is none.
  MadeVoice(MadeLoop loop, const MadeLoop& intro);

  // The loop that goes on from the next cycle handed out.
  void swap(MadeLoop loop) { loop_ = std::move(loop); }
  // Before the first piece: the loop's cycles count from `cycle` (a voice
  // that takes over a recording's cycle `cycle`).
  void count_from(std::int64_t cycle) { cycles_handed_ = cycle; }
  // The next piece: the intro, then one cycle at a time, without end.
  MadePiece next();
  // Where the voice stands once `played` frames of its pieces have sounded:
  // in the piece that holds that frame, as a frame of its intro or loop.
  SlotPosition position(std::int64_t played, double rate);

 private:
  // A piece handed out, where it starts among the voice's frames.
  struct Handed {
    std::int64_t start = 0;
    std::int64_t frames = 0;
    std::int64_t first = 0;   // its first frame in its intro or loop
    std::int64_t length = 0;  // that intro's or loop's frames
    double tempo = 1;
    bool intro = false;
    bool made = true;  // not the recording played in cycles
  };
  MadePiece hand(MadePiece piece, std::int64_t length, const MadeLoop& from, bool intro);

  MadeLoop loop_;
  std::optional<MadeLoop> intro_;   // until handed out
  std::int64_t cycles_handed_ = 0;  // of the loops, since the intro
  std::int64_t handed_end_ = 0;
  std::deque<Handed> handed_;
};

}  // namespace rp
