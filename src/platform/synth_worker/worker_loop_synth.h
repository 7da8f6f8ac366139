#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "ports/loop_synth.h"
#include "synth/rhythm_types.h"

namespace rp {

// The desktop's LoopSynth: renders practice loops one after the other on a
// thread of its own, with the synthesizer that made the shipped recordings.
class WorkerLoopSynth final : public LoopSynth {
 public:
  // kWait: take_finished() waits for every render asked so far, so a
  // headless run hears each change at the same frame every time.
  enum class Delivery { kWhenDone, kWait };
  // Told on the worker thread when each render began and ended.
  using RenderTimes = std::function<void(std::chrono::steady_clock::time_point start,
                                         std::chrono::steady_clock::time_point end)>;

  WorkerLoopSynth(synth::RhythmBook book, Delivery delivery, RenderTimes times = nullptr);
  // The rhythm book of `data_dir`/rhythms.json, read as the app reads it;
  // a fault throws (the app has refused such a file before it gets here).
  static std::unique_ptr<WorkerLoopSynth> from_data_folder(const std::filesystem::path& data_dir,
                                                           Delivery delivery,
                                                           RenderTimes times = nullptr);
  // Lets the render in progress end and drops those not started.
  ~WorkerLoopSynth() override;
  WorkerLoopSynth(const WorkerLoopSynth&) = delete;
  WorkerLoopSynth& operator=(const WorkerLoopSynth&) = delete;

  [[nodiscard]] bool can_render(const std::string& recording) const override;
  int request(const LoopRequest& request) override;
  std::vector<LoopRender> take_finished() override;

 private:
  void run(const std::stop_token& stop);

  const synth::RhythmBook book_;  // never changes: the worker reads it unlocked
  const Delivery delivery_;
  const RenderTimes times_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::condition_variable delivered_;
  std::deque<std::pair<int, LoopRequest>> queue_;
  std::vector<LoopRender> finished_;
  int last_id_ = 0;
  bool rendering_ = false;
  std::jthread thread_;  // last: it starts once the rest is there
};

}  // namespace rp
