/*
 * Renders a list of sounds on several threads and gathers their levels in one summary. Workers
 * draw indices from an atomic counter, so a slow recording does not hold up the rest, and
 * rendering and writing run without a lock. Only the summary is shared for writing, and the mutex
 * guards it until the threads are joined. An exception costs just the sound it came from.
 */
#include "rhythm_synth/render_jobs.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

#include "rhythm_synth/flac_writer.h"
#include "synth/loop_renderer.h"

namespace rp::synth {

RenderSummary render_sounds(const RhythmBook& book, const std::vector<std::string>& names,
                            const std::filesystem::path& out_dir, int jobs) {
  RenderSummary summary;
  std::mutex summary_mutex;
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    // The increment hands out an index once, so no two workers take the same list entry.
    for (std::size_t i = next++; i < names.size(); i = next++) {
      const std::string& name = names[i];
      try {
        std::vector<float> samples;
        Levelling levelling;
        if (auto rec = book.recordings.find(name); rec != book.recordings.end()) {
          Loop loop = render_recording(rec->second);
          samples = std::move(loop.samples);
          levelling = loop.levelling;
        } else {
          // A name with neither entry makes at() throw, which ends up as a failure line.
          ClickSound click = render_click(book.clicks.at(name));
          samples = std::move(click.samples);
          levelling = click.levelling;
        }
        write_flac_atomically(out_dir / (name + ".flac"), samples, kSampleRate);
        // The lock is released while an exception unwinds, before the handler below takes the same
        // mutex.
        std::lock_guard lock(summary_mutex);
        ++summary.files;
        summary.quietest_lufs = std::min(summary.quietest_lufs, levelling.result.lufs);
        summary.loudest_lufs = std::max(summary.loudest_lufs, levelling.result.lufs);
        summary.highest_true_peak = std::max(summary.highest_true_peak, levelling.result.true_peak);
        char line[160];
        std::snprintf(line, sizeof line, "%s %.2f LUFS %.2f dBTP limiting %.2f dB gain %.2f dB",
                      name.c_str(), levelling.result.lufs, levelling.result.true_peak,
                      levelling.limiting_db, levelling.gain_db);
        summary.levels.emplace_back(line);
        // Ties count, so the first file sets the name even when no limiting was needed.
        if (levelling.limiting_db >= summary.worst_limiting_db) {
          summary.worst_limiting_db = levelling.limiting_db;
          summary.most_limited = name;
        }
        summary.audio_seconds += static_cast<double>(samples.size()) / kSampleRate;
      } catch (const std::exception& e) {
        std::lock_guard lock(summary_mutex);
        summary.failures.push_back("recording '" + name + "': " + e.what());
      }
    }
  };
  // The calling thread is one of the workers: 8 jobs for 3 names give 3 threads, 2 of them in the
  // pool.
  const int threads =
      std::clamp<int>(jobs, 1, static_cast<int>(std::max<std::size_t>(1, names.size())));
  std::vector<std::jthread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  // Must come before the summary is used without the lock.
  pool.clear();  // joins
  // Threads finish in varying order; sorting keeps the error output stable.
  std::sort(summary.failures.begin(), summary.failures.end());
  return summary;
}

}  // namespace rp::synth
