#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "files/output_file.h"

namespace rp {

// The window's frames as they really run, for the window bench: when each
// frame was due (its slot on the window's 60 Hz grid), began, was presented
// and was done (before the wait for the next), the frame thread's own CPU
// time in it, and when each practice render ran on the worker thread. Kept in
// memory and written at the end of the run, so that measuring adds nothing to
// a frame but a few clock reads. The times are the monotonic clock's
// nanoseconds (CLOCK_MONOTONIC, which a bench reads too):
//   frame N SLOT BEGIN PRESENT END CPU DRAWN   (DRAWN 1: drawn, 0: kept as it was)
//   render START END
// A frame without a slot (a run paced from outside) has its begin as slot.
class FrameTimes {
 public:
  // Null, with `problem` set, when the file cannot be made.
  static std::unique_ptr<FrameTimes> to_file(const std::string& path, std::string* problem);

  // On the frame thread, in this order each frame; next_slot() after the
  // wait for the next frame, where the frames are paced.
  void began(long frame);
  // `drawn`: the renderer's count of frames drawn so far; a frame equal to
  // the one on show is not drawn.
  void presented(long drawn);
  void done();
  void next_slot(std::chrono::steady_clock::time_point slot);
  // On the worker thread, once a render has finished.
  void rendered(std::chrono::steady_clock::time_point start,
                std::chrono::steady_clock::time_point end);

  // Writes everything and puts the file under its name; false (and
  // problem()) when it could not be.
  bool finish();
  [[nodiscard]] const std::string& problem() const { return file_->problem(); }

 private:
  explicit FrameTimes(std::unique_ptr<OutputFile> file) : file_(std::move(file)) {}

  struct Frame {
    long frame = 0;
    std::int64_t slot = 0;
    std::int64_t begin = 0;
    std::int64_t present = 0;
    std::int64_t end = 0;
    std::int64_t cpu = 0;  // the frame thread's CPU time from begin to end
    bool drawn = false;
  };
  struct Render {
    std::int64_t start = 0;
    std::int64_t end = 0;
  };

  std::unique_ptr<OutputFile> file_;
  std::deque<Frame> frames_;  // a deque: no copy of the whole as it grows
  std::int64_t cpu_at_begin_ = 0;
  std::optional<std::int64_t> next_slot_;
  long drawn_ = 0;
  std::mutex renders_mutex_;
  std::deque<Render> renders_;
};

}  // namespace rp
