/*
 * Cuts a made loop into pieces and turns a count of sounded frames back into a place in it. next()
 * picks a piece, hand() logs it end to end with the earlier ones, and position() looks frames up
 * in that log. Entries keep their own tempo and length, so a swapped-in loop shows only once its
 * first piece is reached.
 */
#include "ports/made_voice.h"

#include <algorithm>
#include <utility>

namespace rp {
namespace {

// An output asks a piece or two ahead; what lies further back has sounded.
constexpr std::size_t kHandedKept = 16;

}  // namespace

std::int64_t loop_cycles(const MadeLoop& loop) {
  if (!loop.samples || loop.cycle_frames <= 0) return 0;
  return static_cast<std::int64_t>(loop.samples->size()) / loop.cycle_frames;
}

MadeVoice::MadeVoice(MadeLoop loop, const MadeLoop& intro) : loop_(std::move(loop)) {
  if (intro.samples && !intro.samples->empty()) intro_ = intro;
}

MadePiece MadeVoice::next() {
  if (intro_) {
    const auto frames = static_cast<std::int64_t>(intro_->samples->size());
    MadePiece piece{intro_->samples, 0, frames, true};
    const MadeLoop intro = *std::exchange(intro_, std::nullopt);
    return hand(std::move(piece), frames, intro, true);
  }
  const std::int64_t cycles = loop_cycles(loop_);
  if (cycles == 0) return {};  // the pool plays only loops with a cycle
  // With 4 cycles of 24000 frames and cycles_handed_ at 5, cycle is 1 and the piece begins at
  // frame 24000.
  const std::int64_t cycle = cycles_handed_++ % cycles;
  MadePiece piece{loop_.samples, cycle * loop_.cycle_frames, loop_.cycle_frames};
  return hand(std::move(piece), cycles * loop_.cycle_frames, loop_, false);
}

MadePiece MadeVoice::hand(MadePiece piece, std::int64_t length, const MadeLoop& from, bool intro) {
  handed_.push_back(
      Handed{handed_end_, piece.frames, piece.begin, length, from.tempo, intro, !from.recording});
  handed_end_ += piece.frames;
  if (handed_.size() > kHandedKept) handed_.pop_front();
  return piece;
}

// Entries already passed are dropped for good, so `played` must not go backwards between calls.
SlotPosition MadeVoice::position(std::int64_t played, double rate) {
  while (handed_.size() > 1 && handed_[1].start <= played) handed_.pop_front();
  if (handed_.empty()) return SlotPosition{0, 0, rate, loop_.tempo, false, !loop_.recording};
  const Handed& h = handed_.front();
  // Past the end of the last piece handed out, the voice stays at that piece's last frame.
  const std::int64_t offset = std::clamp<std::int64_t>(played - h.start, 0, h.frames - 1);
  return SlotPosition{h.first + offset, h.length, rate, h.tempo, h.intro, h.made};
}

}  // namespace rp
