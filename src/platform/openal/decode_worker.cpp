/*
 * Runs the loader on one background thread and passes results back through finished_. The queue,
 * the results and the flags are shared under mutex_; wake_ tells the worker of new work, freed
 * room or a stop, and delivered_ tells a waiting caller of a result or a stop.
 */
#include "platform/openal/decode_worker.h"

#include <algorithm>
#include <exception>

namespace rp {

DecodeWorker::DecodeWorker(Loader loader, std::size_t max_waiting_bytes)
    : loader_(std::move(loader)), max_waiting_bytes_(max_waiting_bytes) {
  // Started in the body, once the mutex, conditions and queues that run() uses have been
  // constructed.
  thread_ = std::thread([this] { run(); });
}

DecodeWorker::~DecodeWorker() { stop(); }

void DecodeWorker::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  delivered_.notify_all();
  // After an explicit stop() the destructor calls it again, and the thread is then no longer
  // joinable.
  if (thread_.joinable()) thread_.join();
}

void DecodeWorker::enqueue(int sound) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(sound);
  }
  wake_.notify_all();
}

void DecodeWorker::hurry(int sound) {
  {
    std::lock_guard lock(mutex_);
    if (running_job_ && running_sound_ == sound) return;  // delivers soon anyway
    std::erase(queue_, sound);
    queue_.push_front(sound);
  }
  wake_.notify_all();
}

bool DecodeWorker::wait_for_result() {
  std::unique_lock lock(mutex_);
  delivered_.wait(lock, [this] {
    // While finished_ is empty its byte count is 0, so the worker is not paused by the limit
    // during this wait.
    return stopping_ || !finished_.empty() || (!running_job_ && queue_.empty());
  });
  return !finished_.empty();
}

void DecodeWorker::cancel(int sound) {
  std::lock_guard lock(mutex_);
  std::erase(queue_, sound);
}

std::vector<std::pair<int, LoadedSound>> DecodeWorker::take_finished() {
  std::vector<std::pair<int, LoadedSound>> taken;
  {
    std::lock_guard lock(mutex_);
    taken.swap(finished_);
    finished_bytes_ = 0;
  }
  // Taking made room for more; with nothing taken the worker has no news,
  // and a frame with no news makes no system call.
  if (!taken.empty()) wake_.notify_all();
  return taken;
}

bool DecodeWorker::busy() {
  std::lock_guard lock(mutex_);
  return running_job_ || !queue_.empty();
}

LoadedSound DecodeWorker::load(int sound) {
  LoadedSound recording;
  // An exception leaving the thread's function would terminate the program, so it is turned into
  // an error result.
  try {
    recording = loader_(sound);
  } catch (const std::exception& e) {
    recording = LoadedSound{};
    recording.error = std::string("decoding failed: ") + e.what();
  } catch (...) {
    recording = LoadedSound{};
    recording.error = "decoding failed";
  }
  return recording;
}

void DecodeWorker::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] {
      // The limit is checked before a job, not after: with a limit of 100 and 90 waiting, a
      // recording of 50 is still loaded, and the worker pauses at 140.
      return stopping_ || (!queue_.empty() && finished_bytes_ <= max_waiting_bytes_);
    });
    if (stopping_) return;
    int sound = queue_.front();
    queue_.pop_front();
    running_job_ = true;
    running_sound_ = sound;
    // Loading runs without the lock, so callers can queue, cancel or collect meanwhile.
    lock.unlock();
    LoadedSound recording = load(sound);
    lock.lock();
    running_job_ = false;
    finished_bytes_ += recording.bytes;
    finished_.emplace_back(sound, std::move(recording));
    delivered_.notify_all();
  }
}

}  // namespace rp
