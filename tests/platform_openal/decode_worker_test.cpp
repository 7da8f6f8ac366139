#include "platform/openal/decode_worker.h"

#include <gtest/gtest.h>

#include <future>
#include <new>
#include <stdexcept>

namespace rp {
namespace {

// Waits for `count` results, in the order they came.
std::vector<std::pair<int, LoadedSound>> collect(DecodeWorker& worker, std::size_t count) {
  std::vector<std::pair<int, LoadedSound>> all;
  // Results may come in batches; a false wait ends the loop early, leaving too few results for the
  // caller's check.
  while (all.size() < count && worker.wait_for_result()) {
    for (auto& result : worker.take_finished()) all.push_back(std::move(result));
  }
  return all;
}

TEST(DecodeWorker, WhatALoaderThrowsBecomesThatSoundsErrorAndTheWorkGoesOn) {
  DecodeWorker worker(
      [](int sound) -> LoadedSound {
        if (sound == 1) throw std::bad_alloc();
        if (sound == 2) throw std::length_error("vector too long");
        // An int is no std::exception, so catching that base class alone would miss it.
        if (sound == 3) throw 3;
        LoadedSound loaded;
        loaded.bytes = 10;
        return loaded;
      },
      1 << 20);
  for (int sound : {1, 2, 3, 4}) worker.enqueue(sound);
  const auto results = collect(worker, 4);
  ASSERT_EQ(results.size(), 4u);
  for (const auto& [sound, loaded] : results) {
    SCOPED_TRACE(sound);
    EXPECT_EQ(loaded.ok(), sound == 4) << loaded.error;
    EXPECT_EQ(loaded.buffer, 0u);
  }
  // Index 1 is sound 2, as results arrive in the order of enqueueing.
  EXPECT_NE(results[1].second.error.find("vector too long"), std::string::npos);
}

TEST(DecodeWorker, AHurriedSoundGoesBeforeTheRestOfTheLine) {
  std::promise<void> first_running;
  std::promise<void> lined_up;
  std::shared_future<void> go = lined_up.get_future().share();
  // The first job holds the worker until the line is set; the line is set
  // only once the worker is inside it, so no other job can slip in first.
  DecodeWorker worker(
      [go, &first_running](int sound) {
        if (sound == 1) {
          first_running.set_value();
          go.wait();
        }
        return LoadedSound{};
      },
      1 << 20);
  worker.enqueue(1);
  first_running.get_future().wait();
  for (int sound : {2, 3, 4}) worker.enqueue(sound);
  worker.hurry(4);
  worker.hurry(1);  // running already: not loaded twice
  lined_up.set_value();
  std::vector<int> order;
  for (const auto& [sound, loaded] : collect(worker, 4)) order.push_back(sound);
  EXPECT_EQ(order, (std::vector<int>{1, 4, 2, 3}));
  EXPECT_FALSE(worker.wait_for_result()) << "a sound was loaded twice";
}

}  // namespace
}  // namespace rp
