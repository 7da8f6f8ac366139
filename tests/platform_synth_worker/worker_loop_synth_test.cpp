/*
 * Exercises a loop synth that renders rhythm loops on a worker thread, through its two calls:
 * `request` queues a render and returns its id, `take_finished` hands results over. The tests
 * cover both deliveries. With `kWait`, one `take_finished` returns what was asked so far; with
 * `kWhenDone`, `collect` polls until enough renders have come. A small rhythm book keeps most
 * renders short, and `RenderLog` records times and priority from the thread that renders, so its
 * data is guarded by a mutex.
 */
#include "platform/synth_worker/worker_loop_synth.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <thread>

#include "synth/rhythm_book.h"

namespace rp {
namespace {

using Delivery = WorkerLoopSynth::Delivery;

const std::filesystem::path kData = RP_SOURCE_DATA_DIR;

// Loops of a fraction of a second, quick to render.
synth::RhythmBook small_book() {
  // Lengths follow from the meter: a 2/4 cycle is two beats, so one cycle of "short" at 240 BPM
  // lasts 0.5 s and one of "riq" at 200 BPM 0.6 s. The click sits apart from the recordings.
  return synth::parse_rhythm_book(nlohmann::json::parse(R"({
    "bases": {"malfuf": {"name": "Malfuf", "arabic": "ملفوف", "meter": "2/4",
                         "strokes": "D - - T - - T -"}},
    "recordings": {"short": {"base": "malfuf", "bpm": 240, "cycles": 1},
                   "riq": {"base": "malfuf", "bpm": 200, "cycles": 1, "frame": "riq"}},
    "clicks": {"klick_crash": {"ms": 60}}
  })"));
}

// Every render of `count` asked for, however the worker delivers them.
std::vector<LoopRender> collect(LoopSynth& synth, std::size_t count) {
  // With `kWhenDone` one take may return nothing or just some of the renders, so they are gathered
  // over several takes. `count` must not exceed the renders still outstanding, since reaching it
  // is the loop's one way out.
  std::vector<LoopRender> all;
  while (all.size() < count) {
    for (LoopRender& render : synth.take_finished()) all.push_back(std::move(render));
    if (all.size() < count) std::this_thread::yield();
  }
  return all;
}

TEST(WorkerLoopSynth, WaitingDeliversEveryRenderAskedSoFarInOrder) {
  WorkerLoopSynth synth(small_book(), Delivery::kWait);
  const int first = synth.request({.recording = "short"});
  // Differs from "short" in tempo and in having a count-in, so a mix-up of results would show in
  // the checks on `renders[1]`.
  const int second = synth.request({.recording = "riq", .bpm = 100, .count_in_cycles = 1});
  const int third = synth.request({.recording = "short", .click = true});
  const std::vector<LoopRender> renders = synth.take_finished();
  ASSERT_EQ(renders.size(), 3u);
  EXPECT_EQ(renders[0].id, first);
  EXPECT_EQ(renders[1].id, second);
  EXPECT_EQ(renders[2].id, third);
  for (const LoopRender& render : renders) EXPECT_TRUE(render.loop) << render.problem;
  // Tempo is relative to the recording's own: 100 BPM asked over 200 BPM in the book gives 0.5.
  EXPECT_DOUBLE_EQ(renders[1].loop->tempo, 0.5);
  ASSERT_TRUE(renders[1].intro.samples);
  // One count-in cycle was asked for, so the intro is as long as one cycle of the loop at the
  // slowed tempo.
  EXPECT_EQ(renders[1].intro.samples->size(),
            static_cast<std::size_t>(renders[1].loop->cycle_frames));
  EXPECT_TRUE(synth.take_finished().empty()) << "each render is delivered once";
}

TEST(WorkerLoopSynth, WithoutWaitingDeliversEachRenderOnceWhenDone) {
  WorkerLoopSynth synth(small_book(), Delivery::kWhenDone);
  std::vector<int> asked;
  // The tempos are 60 times 1, 2, 3 and 4, which lets the check below work the tempo out from the
  // index.
  for (double bpm : {60.0, 120.0, 180.0, 240.0}) {
    asked.push_back(synth.request({.recording = "riq", .bpm = bpm}));
  }
  const std::vector<LoopRender> renders = collect(synth, asked.size());
  ASSERT_EQ(renders.size(), asked.size());
  for (std::size_t i = 0; i < renders.size(); ++i) {
    EXPECT_EQ(renders[i].id, asked[i]);
    ASSERT_TRUE(renders[i].loop) << renders[i].problem;
    // 48000 frames a second, times 60 / BPM seconds a beat, times 2 beats a cycle: 96000 frames at
    // 60 BPM, 24000 at 240.
    EXPECT_EQ(renders[i].loop->cycle_frames,
              std::llround(48000 * 60.0 / (60.0 * static_cast<double>(i + 1)) * 2));
  }
}

TEST(WorkerLoopSynth, AnswersARequestItCannotRenderWithItsProblemAndGoesOn) {
  WorkerLoopSynth synth(small_book(), Delivery::kWait);
  // The two bad requests come first, so the good one shows that the worker survives them. A failed
  // request still takes its place in the order, with an empty `loop` and the reason in `problem`.
  synth.request({.recording = "mine"});
  synth.request({.recording = "short", .bpm = 500});
  synth.request({.recording = "short"});
  const std::vector<LoopRender> renders = synth.take_finished();
  ASSERT_EQ(renders.size(), 3u);
  EXPECT_FALSE(renders[0].loop);
  EXPECT_EQ(renders[0].problem, "no rhythm entry for \"mine\"");
  EXPECT_FALSE(renders[1].loop);
  EXPECT_EQ(renders[1].problem, "tempo 500 is not 30 to 300 BPM");
  EXPECT_TRUE(renders[2].loop);
}

TEST(WorkerLoopSynth, RendersTheRecordingsOfTheDataFolderOnly) {
  const auto synth = WorkerLoopSynth::from_data_folder(kData, Delivery::kWait);
  EXPECT_TRUE(synth->can_render("r1_s1"));
  EXPECT_TRUE(synth->can_render("sound172"));
  EXPECT_FALSE(synth->can_render("klick_crash")) << "the click is no rhythm";
  EXPECT_FALSE(synth->can_render("my_own_recording"));
}

TEST(WorkerLoopSynth, EndsWithRendersStillQueued) {
  auto synth = std::make_unique<WorkerLoopSynth>(small_book(), Delivery::kWhenDone);
  // 30 BPM is the slowest tempo accepted and makes the longest cycle, 192000 frames, so the queue
  // is unlikely to be empty when the synth is destroyed.
  for (int i = 0; i < 50; ++i) synth->request({.recording = "riq", .bpm = 30});
  synth.reset();  // joins after at most the render in progress
  SUCCEED();
}

TEST(WorkerLoopSynth, TakesRequestsWhileItRenders) {
  // The frame thread asks and takes while the worker writes its results.
  WorkerLoopSynth synth(small_book(), Delivery::kWhenDone);
  std::vector<LoopRender> all;
  for (int i = 0; i < 8; ++i) {
    // Sound and click alternate at different paces: the even turns ask for "riq", and turns 0, 3
    // and 6 add the click, so both recordings are rendered with and without it.
    synth.request({.recording = i % 2 ? "short" : "riq", .click = i % 3 == 0});
    for (LoopRender& render : synth.take_finished()) all.push_back(std::move(render));
  }
  // Takes what the loop above has not yet received; asking for the full 8 again would wait for
  // renders that were already handed out.
  const std::vector<LoopRender> rest = collect(synth, 8 - all.size());
  EXPECT_EQ(all.size() + rest.size(), 8u);
}

// What the worker told of its renders, from its own thread.
struct RenderLog {
  // Guards `spans` and `niceness`, which the worker appends to while the test thread may read
  // them.
  std::mutex mutex;
  std::vector<
      std::pair<std::chrono::steady_clock::time_point, std::chrono::steady_clock::time_point>>
      spans;
  std::vector<int> niceness;  // of the thread that rendered

  // The callback keeps a pointer to this log, so the log must outlive the synth. The tests declare
  // it first, which makes it be destroyed last.
  WorkerLoopSynth::RenderTimes sink() {
    return [this](auto start, auto end) {
      const std::lock_guard lock(mutex);
      spans.emplace_back(start, end);
      // `gettid` runs inside the callback and so names the calling thread; on Linux, `getpriority`
      // with a thread id gives the nice value of that thread alone.
      niceness.push_back(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())));
    };
  }
};

TEST(WorkerLoopSynth, TellsWhenEachRenderRanBeforeItIsDelivered) {
  RenderLog log;
  WorkerLoopSynth synth(small_book(), Delivery::kWait, log.sink());
  const auto asked = std::chrono::steady_clock::now();
  synth.request({.recording = "short"});
  synth.request({.recording = "riq", .bpm = 100});
  // Once the waiting take has returned, both renders must already be in the log, so the spans can
  // be checked without more waiting.
  ASSERT_EQ(synth.take_finished().size(), 2u);
  const std::lock_guard lock(log.mutex);
  ASSERT_EQ(log.spans.size(), 2u);
  EXPECT_LE(asked, log.spans[0].first);
  EXPECT_LT(log.spans[0].first, log.spans[0].second);
  EXPECT_LE(log.spans[0].second, log.spans[1].first) << "one render after the other";
  EXPECT_LT(log.spans[1].first, log.spans[1].second);
}

// `name` becomes the end of the test's name, for which GoogleTest accepts letters and digits but
// no spaces.
struct PriorityCase {
  const char* name;
  Delivery delivery;
  bool below_the_frames;
};

class WorkerPriority : public ::testing::TestWithParam<PriorityCase> {};

// While frames go on during a render, the render yields the core to them; a
// run that waits for its renders keeps the worker at the process's priority.
TEST_P(WorkerPriority, RendersBelowTheFramesOnlyWhileTheyGoOn) {
  // The test thread's own nice value is the reference, as the tests may themselves be started at a
  // lowered priority.
  const int own = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  RenderLog log;
  WorkerLoopSynth synth(small_book(), GetParam().delivery, log.sink());
  synth.request({.recording = "short"});
  // The renders are dropped; this just waits until the one render is done and its priority logged.
  collect(synth, 1);
  const std::lock_guard lock(log.mutex);
  ASSERT_EQ(log.niceness.size(), 1u);
  if (GetParam().below_the_frames) {
    // A higher nice value means a lower priority. From 0 the worker must go to at least 10; a
    // process already at 15 must not have its worker raised back to 10.
    EXPECT_GE(log.niceness[0], std::max(own, 10));
  } else {
    EXPECT_EQ(log.niceness[0], own);
  }
}

INSTANTIATE_TEST_SUITE_P(Deliveries, WorkerPriority,
                         ::testing::Values(PriorityCase{"WhenDoneWhileFramesGoOn",
                                                        Delivery::kWhenDone, true},
                                           PriorityCase{"WaitedFor", Delivery::kWait, false}),
                         [](const ::testing::TestParamInfo<PriorityCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace rp
