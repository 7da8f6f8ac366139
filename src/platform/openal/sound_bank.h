#pragma once

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/openal/decode_worker.h"
#include "platform/sndfile/recording_decoder.h"
#include "ports/device.h"

namespace rp {

struct SoundBankConfig {
  // Recording name by sound asset index; an empty name marks an unused index.
  std::vector<std::string> names;
  // Searched in order for `<name>.flac|.ogg|.wav`; the first hit wins, so a
  // user folder goes before the generated recordings.
  std::vector<std::filesystem::path> folders;
  // Decoded PCM kept in OpenAL buffers (and beside them, for 48 000 Hz
  // recordings); least recently used idle ones go first.
  std::size_t memory_budget_bytes = std::size_t{48} << 20;
  // acquire() waits for the worker to decode a sound that is not ready (a
  // run that must be the same every time); otherwise it answers at once.
  bool wait_for_decodes = false;
  DecodeLimits limits;
};

// The recordings as OpenAL buffers, decoded on demand or ahead of time. The
// decode worker reads each file and fills its buffer (with the owner's
// context as its thread's own), so that a long recording costs the owner's
// thread, which draws frames, nothing but bookkeeping.
class SoundBank {
 public:
  SoundBank(SoundBankConfig config, DebugLog& log);
  ~SoundBank();
  SoundBank(const SoundBank&) = delete;
  SoundBank& operator=(const SoundBank&) = delete;

  [[nodiscard]] bool known(int sound) const;
  [[nodiscard]] int size() const { return static_cast<int>(entries_.size()); }

  // Decodes these sounds in the background; their buffers are made in pump()
  // or by the first acquire() that needs them.
  void preload(const std::vector<int>& sounds);
  // Once a frame: turns finished background decodes into buffers.
  void pump();
  // The buffer of `sound`, counted as in use until release(). 0 when the
  // sound is unknown, its file is missing or unreadable (one log line names
  // the file, the first time), or it is not decoded yet: then it goes first
  // in the worker's line, is kept once decoded until it is acquired or
  // given up, and pending() says so.
  ALuint acquire(int sound);
  void release(int sound);
  // Not decoded yet, but asked for by acquire() and on its way.
  [[nodiscard]] bool pending(int sound) const;
  // No longer waited for: it may go when the room is needed.
  void give_up(int sound);

  // The samples of an acquired 48 000 Hz recording of at most a minute (null
  // for another rate, or a longer one).
  [[nodiscard]] std::shared_ptr<const std::vector<std::int16_t>> samples(int sound) const;

  [[nodiscard]] bool resident(int sound) const;
  // The file that the buffer of `sound` was decoded from; empty when it has
  // no buffer.
  [[nodiscard]] std::filesystem::path decoded_file(int sound) const;
  [[nodiscard]] std::size_t resident_bytes() const { return resident_bytes_; }
  // Blocks until the worker has nothing left to do (tests, benchmarks).
  void wait_for_worker();

 private:
  enum class State { kUnloaded, kQueued, kResident, kFailed };
  struct Entry {
    State state = State::kUnloaded;
    ALuint buffer = 0;
    std::shared_ptr<const std::vector<std::int16_t>> samples;
    std::size_t bytes = 0;
    int users = 0;
    std::uint64_t last_use = 0;
    std::string problem;
    bool reported = false;
    bool wanted = false;  // a press waits for it
    std::filesystem::path file;
  };

  // On the worker thread: reads only the immutable configuration.
  [[nodiscard]] LoadedSound load(int sound) const;
  [[nodiscard]] LoadedSound upload(int sound, DecodedRecording recording) const;
  [[nodiscard]] LoadedSound fill_buffer(int sound, const DecodedRecording& recording) const;
  void install(int sound, LoadedSound loaded);
  // Frees idle buffers, least recently used first, until `incoming_bytes`
  // more fit in the budget (or nothing idle is left).
  void evict_to_fit(int keep, std::size_t incoming_bytes);
  void take_worker_results();
  void wait_until_decoded(int sound);

  const SoundBankConfig config_;
  ALCcontext* context_;
  PFNALCSETTHREADCONTEXTPROC set_thread_context_;
  DebugLog& log_;
  std::vector<Entry> entries_;
  std::uint64_t use_clock_ = 0;
  std::size_t resident_bytes_ = 0;
  // Declared last so that its thread stops before the rest goes away.
  std::unique_ptr<DecodeWorker> worker_;
};

}  // namespace rp
