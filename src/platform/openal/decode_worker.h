#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/openal/recording_decoder.h"

namespace rp {

// Decodes recordings on a thread of its own, in the order asked. It only reads
// files; everything that touches OpenAL stays on the caller's thread, which
// collects the results with take_finished().
class DecodeWorker {
 public:
  using Loader = std::function<DecodedRecording(int sound)>;

  // `loader` runs on the worker thread; whatever it throws becomes that
  // sound's error. The worker pauses while more than `max_waiting_bytes` of
  // results wait to be collected.
  DecodeWorker(Loader loader, std::size_t max_waiting_bytes);
  ~DecodeWorker();
  DecodeWorker(const DecodeWorker&) = delete;
  DecodeWorker& operator=(const DecodeWorker&) = delete;

  void enqueue(int sound);
  // Puts `sound` first in line (queueing it if it is not), for a press that
  // waits on it.
  void hurry(int sound);
  // Drops a job that has not started; a job in progress still delivers.
  void cancel(int sound);
  std::vector<std::pair<int, DecodedRecording>> take_finished();
  // Blocks until a result waits to be taken (true), or until there is no
  // work left (false).
  bool wait_for_result();
  // True while jobs wait or run (for tests that want the worker done).
  [[nodiscard]] bool busy();

 private:
  void run();
  DecodedRecording load(int sound);

  Loader loader_;
  std::size_t max_waiting_bytes_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable delivered_;
  std::deque<int> queue_;
  std::vector<std::pair<int, DecodedRecording>> finished_;
  std::size_t finished_bytes_ = 0;
  bool running_job_ = false;
  int running_sound_ = -1;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace rp
