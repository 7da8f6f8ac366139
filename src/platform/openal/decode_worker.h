#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace rp {

// What the worker made of one sound: a buffer of the audio library holding
// it, or why there is none.
struct LoadedSound {
  unsigned int buffer = 0;  // an ALuint
  std::size_t bytes = 0;    // of samples in the buffer, and of `samples`
  // The samples themselves, kept for a 48 000 Hz recording of at most a
  // minute, which may play cycle by cycle.
  std::shared_ptr<const std::vector<std::int16_t>> samples;
  std::string error;  // empty on success
  std::string note;   // a success worth one log line
  std::string file;   // the recording it was decoded from, on success
  [[nodiscard]] bool ok() const { return error.empty(); }
};

// Loads sounds on a thread of its own, in the order asked; the caller collects
// the results with take_finished().
class DecodeWorker {
 public:
  using Loader = std::function<LoadedSound(int sound)>;

  // `loader` runs on the worker thread; whatever it throws becomes that
  // sound's error. The worker pauses while more than `max_waiting_bytes` of
  // results wait to be collected.
  DecodeWorker(Loader loader, std::size_t max_waiting_bytes);
  ~DecodeWorker();
  DecodeWorker(const DecodeWorker&) = delete;
  DecodeWorker& operator=(const DecodeWorker&) = delete;

  // Lets the job in progress end, drops the others and joins the thread;
  // what was finished can still be taken.
  void stop();
  void enqueue(int sound);
  // Puts `sound` first in line (queueing it if it is not), for a press that
  // waits on it.
  void hurry(int sound);
  // Drops a job that has not started; a job in progress still delivers.
  void cancel(int sound);
  std::vector<std::pair<int, LoadedSound>> take_finished();
  // Blocks until a result waits to be taken (true), or until there is no
  // work left (false).
  bool wait_for_result();
  // True while jobs wait or run (for tests that want the worker done).
  [[nodiscard]] bool busy();

 private:
  void run();
  LoadedSound load(int sound);

  Loader loader_;
  std::size_t max_waiting_bytes_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable delivered_;
  std::deque<int> queue_;
  std::vector<std::pair<int, LoadedSound>> finished_;
  std::size_t finished_bytes_ = 0;
  bool running_job_ = false;
  int running_sound_ = -1;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace rp
