#include "platform/synth_worker/worker_loop_synth.h"

#include <sys/resource.h>
#include <unistd.h>

#include <exception>

#include "synth/practice_request.h"
#include "synth/rhythm_book.h"

namespace rp {

namespace {

// Far below the frame thread's share (a weight of about a tenth), yet a
// render still has the whole of any core nothing else wants.
constexpr int kRenderNiceness = 10;

}  // namespace

WorkerLoopSynth::WorkerLoopSynth(synth::RhythmBook book, Delivery delivery, RenderTimes times)
    : book_(std::move(book)),
      delivery_(delivery),
      times_(std::move(times)),
      thread_([this](const std::stop_token& stop) { run(stop); }) {}

std::unique_ptr<WorkerLoopSynth> WorkerLoopSynth::from_data_folder(
    const std::filesystem::path& data_dir, Delivery delivery, RenderTimes times) {
  return std::make_unique<WorkerLoopSynth>(synth::load_rhythm_book(data_dir / "rhythms.json"),
                                           delivery, std::move(times));
}

WorkerLoopSynth::~WorkerLoopSynth() {
  thread_.request_stop();  // wakes the worker through wake_'s stop token
  thread_.join();
}

bool WorkerLoopSynth::can_render(const std::string& recording) const {
  return book_.recordings.contains(recording);
}

int WorkerLoopSynth::request(const LoopRequest& request) {
  int id = 0;
  {
    std::lock_guard lock(mutex_);
    id = ++last_id_;
    queue_.emplace_back(id, request);
  }
  wake_.notify_one();
  return id;
}

std::vector<LoopRender> WorkerLoopSynth::take_finished() {
  std::unique_lock lock(mutex_);
  if (delivery_ == Delivery::kWait) {
    delivered_.wait(lock, [this] { return queue_.empty() && !rendering_; });
  }
  std::vector<LoopRender> taken;
  taken.swap(finished_);
  return taken;
}

void WorkerLoopSynth::run(const std::stop_token& stop) {
  // A render may take a core for a few hundred milliseconds while the frames
  // go on; on a machine of two cores the frame thread and the display server
  // must still win it whenever they wake. Linux sets the niceness of this
  // thread alone. A run that waits for its renders has nothing to yield to.
  if (delivery_ == Delivery::kWhenDone) {
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kRenderNiceness);
  }
  std::unique_lock lock(mutex_);
  while (wake_.wait(lock, stop, [this] { return !queue_.empty(); }) && !stop.stop_requested()) {
    auto [id, request] = std::move(queue_.front());
    queue_.pop_front();
    rendering_ = true;
    lock.unlock();
    const auto start = std::chrono::steady_clock::now();
    LoopRender render;
    try {
      render = synth::render_request(book_, id, request);
    } catch (const std::exception& e) {
      render = LoopRender{.id = id, .problem = std::string("rendering failed: ") + e.what()};
    }
    if (times_) times_(start, std::chrono::steady_clock::now());
    lock.lock();
    rendering_ = false;
    finished_.push_back(std::move(render));
    delivered_.notify_all();
  }
}

}  // namespace rp
