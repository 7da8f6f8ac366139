#pragma once

#include <AL/al.h>

#include <cstdint>
#include <deque>

#include "ports/voice_output.h"

namespace rp {

// One source playing a made voice: a queue of buffers, one a piece, topped up
// only as far ahead of the library's read position as asked, so that a piece
// is chosen as late as it can be. The library plays queued buffers back to
// back, so pieces join sample-exact.
class OpenAlStream {
 public:
  OpenAlStream() = default;
  ~OpenAlStream() { stop(); }
  OpenAlStream(const OpenAlStream&) = delete;
  OpenAlStream& operator=(const OpenAlStream&) = delete;
  OpenAlStream(OpenAlStream&& other) noexcept { *this = std::move(other); }
  OpenAlStream& operator=(OpenAlStream&& other) noexcept;

  // Takes `source` over (stopped, no buffer) and queues `ahead` frames.
  void start(ALuint source, PieceFeed& feed, int slot, std::int64_t ahead);
  // Takes over `source`, which loops `recording` (a 48 000 Hz buffer, the
  // only one queued): the pieces follow the end of its current pass. False,
  // and nothing changes, for a recording at another rate (a queue holds one
  // format only).
  bool follow(ALuint source, ALuint recording, PieceFeed& feed, int slot);
  // Takes the buffers played off, and asks for pieces until at least `ahead`
  // frames wait beyond the read position (or the feed has no more).
  void top_up(std::int64_t ahead);
  // Frames of the pieces played so far (negative while a recording it
  // follows still plays).
  [[nodiscard]] std::int64_t played() const;
  [[nodiscard]] bool active() const { return feed_ != nullptr; }
  // Stops the source, empties its queue and frees the buffers.
  void stop();

 private:
  struct Queued {
    ALuint buffer;
    std::int64_t frames;
    bool owned;  // made here for a piece, not the bank's recording
  };
  void take_played();

  ALuint source_ = 0;
  PieceFeed* feed_ = nullptr;
  int slot_ = -1;
  std::deque<Queued> queued_;
  std::int64_t unqueued_frames_ = 0;  // of the buffers taken off again
  std::int64_t queued_frames_ = 0;    // of the buffers in the queue
  std::int64_t origin_ = 0;           // frames queued before the first piece
  bool fed_out_ = false;
};

}  // namespace rp
