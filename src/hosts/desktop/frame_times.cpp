/*
 * Collects timings in memory while the app runs and writes them as text at the end, so that no
 * file writing disturbs the frames being measured. For a frame the calls go began(), presented(),
 * done(), with next_slot() ahead of began() when the frame has a planned time. Renders are
 * recorded apart, under a mutex.
 */
#include "hosts/desktop/frame_times.h"

#include <time.h>

namespace rp {

namespace {

std::int64_t nanoseconds(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

std::int64_t now() { return nanoseconds(std::chrono::steady_clock::now()); }

// Counts the calling thread's time, so began() and done() must run on the same thread for their
// difference to mean anything.
std::int64_t thread_cpu() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

std::unique_ptr<FrameTimes> FrameTimes::to_file(const std::string& path, std::string* problem) {
  auto file = OutputFile::create(path, problem);
  if (!file) return nullptr;
  return std::unique_ptr<FrameTimes>(new FrameTimes(std::move(file)));
}

void FrameTimes::began(long frame) {
  cpu_at_begin_ = thread_cpu();
  const std::int64_t begin = now();
  // A frame without a planned slot counts its own start as the slot. The slot is then cleared, so
  // it serves one frame.
  frames_.push_back(Frame{.frame = frame, .slot = next_slot_.value_or(begin), .begin = begin});
  next_slot_.reset();
}

void FrameTimes::presented(long drawn) {
  if (frames_.empty()) return;
  frames_.back().present = now();
  // drawn is compared with the value of the previous call: 7 after 7 marks the frame as not drawn
  // anew, 8 after 7 as drawn.
  frames_.back().drawn = drawn != drawn_;
  drawn_ = drawn;
}

void FrameTimes::done() {
  if (frames_.empty()) return;
  Frame& f = frames_.back();
  f.end = now();
  f.cpu = thread_cpu() - cpu_at_begin_;
}

void FrameTimes::next_slot(std::chrono::steady_clock::time_point slot) {
  next_slot_ = nanoseconds(slot);
}

void FrameTimes::rendered(std::chrono::steady_clock::time_point start,
                          std::chrono::steady_clock::time_point end) {
  const std::lock_guard lock(renders_mutex_);
  renders_.push_back(Render{.start = nanoseconds(start), .end = nanoseconds(end)});
}

bool FrameTimes::finish() {
  std::string text;
  for (const Frame& f : frames_) {
    text += "frame " + std::to_string(f.frame) + ' ' + std::to_string(f.slot) + ' ' +
            std::to_string(f.begin) + ' ' + std::to_string(f.present) + ' ' +
            std::to_string(f.end) + ' ' + std::to_string(f.cpu) + (f.drawn ? " 1\n" : " 0\n");
    // Written out in pieces of about 64 KiB to bound the text held. The result of write() can be
    // ignored, because OutputFile keeps the failure and finish() returns it.
    if (text.size() >= (std::size_t{1} << 16)) {
      file_->write(text);
      text.clear();
    }
  }
  {
    const std::lock_guard lock(renders_mutex_);
    for (const Render& r : renders_) {
      text += "render " + std::to_string(r.start) + ' ' + std::to_string(r.end) + '\n';
    }
  }
  file_->write(text);
  return file_->finish();
}

}  // namespace rp
